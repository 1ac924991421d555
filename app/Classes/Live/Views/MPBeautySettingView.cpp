/*
 * Lays out a switch, two labelled sliders and a reset button on a dark panel and turns what the
 * user does with them into delegate calls. Slider moves, the reset button and the first load all
 * pass through the same two setters, which write the slider and then report the value read back
 * from it. The switch reports straight to the delegate. Both sliders must exist before either
 * setter runs, because the setters use them without a null check.
 */
#include "app/Classes/Live/Views/MPBeautySettingView.h"

#include "app/Classes/Live/Views/MPCameraConfig.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"

namespace kx {
namespace {

constexpr double defaultLevel = 0.5;
constexpr int margin = 20;
constexpr int titleStripHeight = 52;
constexpr int fontSize = 16;

}  // namespace

void MPBeautySettingView::viewDidLoad() {
    setBackgroundColor(Qt::transparent);
    (new View(this, MPCameraConfig::bgColor))->resize(width(), MPCameraConfig::contentHeight);
    addSwitch();
    // The first row starts at 52 + 20 = 72, one margin below the title strip; the second is placed
    // from the bottom of the first.
    beautyLevel_ = addSlider("美颜", titleStripHeight + margin);
    beautyLevel_->setObjectName("beautyLevel");
    beautyLevel_->onChange = [this](double value) { setBeautyValue(value); };
    brightnessLevel_ = addSlider("亮度", bottom(beautyLevel_) + margin);
    brightnessLevel_->setObjectName("brightnessLevel");
    brightnessLevel_->onChange = [this](double value) { setBrightValue(value); };
    addResetButton();
    // Stays last, as it needs both sliders. A delegate that is already set hears 0.5 for each
    // level here, before the user has touched anything.
    beautyValueReset();
}

void MPBeautySettingView::addSwitch() {
    (new View(this, MPCameraConfig::contentBgColor))->resize(width(), titleStripHeight);
    ui::Label* title = labelWithText(this, "开启美颜", fontSize, MPCameraConfig::contentTextColor);
    title->setGeometry(margin, 10, 120, 30);

    auto* beautySwitch = new ui::Switch(this, true);
    beautySwitch->setObjectName("beautySwitch");
    beautySwitch->sizeToFit();
    setLeft(beautySwitch, width() - 65);
    setCenterY(beautySwitch, centerY(title));
    beautySwitch->onChange = [this](bool on) {
        if (delegate) {
            delegate->didBeautyStatusChanged(on);
        }
    };
    // Takes the strip's last row of pixels, y = 51.
    createSeperatorLine(this, MPCameraConfig::lineColor)->setGeometry(0, titleStripHeight - 1, width(), 1);
}

ui::Slider* MPBeautySettingView::addSlider(const QString& title, int top) {
    ui::Label* label = labelWithText(this, title, fontSize, MPCameraConfig::textNmColor);
    label->setGeometry(margin, top, 40, 30);
    auto* slider = new ui::Slider(this);
    // The slider takes the width that the label leaves, up to one margin from the right edge.
    const int left = right(label) + 5;
    slider->setGeometry(left, top, width() - margin - left, slider->sizeHint().height());
    return slider;
}

void MPBeautySettingView::addResetButton() {
    auto* reset = new ui::Button(this, "重 置", ui::font(fontSize), ui::theme::accent);
    // 166 + 44 = 210, so the button ends flush with MPCameraConfig::contentHeight.
    reset->setGeometry(0, 166, width(), 44);
    reset->setBorder(MPCameraConfig::lineColor);
    reset->onClick = [this] { beautyValueReset(); };
}

void MPBeautySettingView::setBeautyValue(double value) {
    beautyLevel_->setValue(value);
    if (delegate) {
        // Read back from the slider, so that the delegate hears what the control holds rather than
        // what was asked for.
        delegate->updateBeautyLevel(beautyLevel_->value());
    }
}

void MPBeautySettingView::setBrightValue(double value) {
    brightnessLevel_->setValue(value);
    if (delegate) {
        delegate->updateBrightLevel(brightnessLevel_->value());
    }
}

void MPBeautySettingView::beautyValueReset() {
    setBeautyValue(defaultLevel);
    setBrightValue(defaultLevel);
}

}  // namespace kx
