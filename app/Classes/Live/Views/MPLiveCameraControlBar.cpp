/*
 * Builds a close button on the left and three toggles on the right, and forwards their clicks to
 * the delegate. Each toggle carries a pointer to the delegate method it calls, so one helper
 * serves all three.
 */
#include "app/Classes/Live/Views/MPLiveCameraControlBar.h"

#include "ui/controls/Button.h"

namespace kx {
namespace {

constexpr int buttonSide = 34;

}  // namespace

MPLiveCameraControlBar::MPLiveCameraControlBar(QWidget* parent)
    : View(parent),
      toggles_{addToggle("ic_shotct_normal", "ic_shotct_pressed", &CameraControlsDelegate::changeCameraPos),
               addToggle("ic_flash_open", "ic_flash_closed", &CameraControlsDelegate::changeFlash),
               addToggle("ic_mirror_open", "ic_mirror_open", &CameraControlsDelegate::changeMirror)} {
    auto* close = ui::Button::withPicture(this, "ic_live_close", [this] {
        if (delegate) {
            delegate->closeLiveView();
        }
    });
    close->setPicture("ic_live_close_press", ui::Button::State::highlighted);
    close->setGeometry(10, 15, buttonSide, buttonSide);
}

ui::Button* MPLiveCameraControlBar::addToggle(const QString& picture, const QString& selectedPicture,
                                              void (CameraControlsDelegate::*action)()) {
    auto* toggle = ui::Button::withPicture(this, picture);
    toggle->setPicture(selectedPicture, ui::Button::State::selected);
    toggle->onClick = [this, toggle, action] {
        // The toggle flips its own look on each click, with or without a delegate; it does not ask
        // for the camera's state.
        toggle->setSelected(!toggle->isSelected());
        if (CameraControlsDelegate* receiver = delegate.get()) {
            (receiver->*action)();
        }
    };
    return toggle;
}

void MPLiveCameraControlBar::layoutSubviews() {
    // Works inwards from the right edge in steps of 34 + 20 = 54: in a bar 375 wide the toggles
    // start at 331, 277 and 223.
    int x = width() - 10 - buttonSide;
    for (ui::Button* toggle : toggles_) {
        toggle->setGeometry(x, 20, buttonSide, buttonSide);
        x -= buttonSide + 20;
    }
}

}  // namespace kx
