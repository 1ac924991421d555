/*
 * Covers the preview with the host's picture and name, the camera's buttons and a start button,
 * and runs the countdown. Buttons reach the delegate through send, which drops the action when
 * there is none. The start button swaps controls_ for the digit, and stepCount then calls itself
 * after each digit until it sends startLiveBtnClick. The controls stay hidden after that, so
 * restoreControls must run before the host can start again.
 */
#include "app/Classes/Live/Views/MPPrepareLive.h"

#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Animation.h"
#include "ui/core/Calls.h"
#include "ui/core/Layer.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr QColor shadowColor = ui::rgb(0x000000, 0.4);
constexpr int topMargin = 30;
constexpr double digitStartScale = 1.6;
// A digit springs into place and then rests; together that is its second.
constexpr std::chrono::milliseconds digitSpring{500};
constexpr std::chrono::milliseconds digitRest{500};

}  // namespace

// Members are initialised in the order the header declares them, and controls_ has to come first
// there because the buttons are created as its children.
MPPrepareLive::MPPrepareLive(QWidget* parent)
    : View(parent),
      controls_(new View(this)),
      startLiveBtn_(new ui::Button(controls_, "开始直播", ui::boldFont(18))),
      beautyBtn_(addButton("ic_prepare_beauty", 42, &MPPrepareLiveDelegate::changeBeauty)),
      mirrorBtn_(addButton("ic_prepare_mirror", 42, &MPPrepareLiveDelegate::changeMirror)),
      closeBtn_(addButton("ic_live_close", 36, &MPPrepareLiveDelegate::closePrepareLive)),
      cameraBtn_(addButton("ic_prepare_camera", 36, &MPPrepareLiveDelegate::changeCameraPos)),
      countDownLabel_(new ui::Label(this, "3", ui::boldFont(64), Qt::white, Qt::AlignHCenter)) {
    addHost();

    startLiveBtn_->resize(300, 48);
    startLiveBtn_->setBackgroundColor(ui::theme::accent);
    setColorForHighlight(startLiveBtn_, ui::rgb(0x1CC1FF));
    startLiveBtn_->setCornerRadius(2);
    startLiveBtn_->onClick = [this] { startCountDown(); };
    closeBtn_->setPicture("ic_live_close_press", ui::Button::State::highlighted);

    countDownLabel_->resize(100, 100);
    countDownLabel_->setTextShadow({shadowColor, {}, 2});
    countDownLabel_->hide();
}

void MPPrepareLive::addHost() {
    auto* userAvaterView = new ui::ImageView(controls_, "default_avatar", ui::ContentMode::aspectFill);
    userAvaterView->setGeometry(10, topMargin, 36, 36);
    userAvaterView->setCornerRadius(18);
    userAvaterView->setBorder(ui::rgb(0xD0D0D0, 0.8));

    auto* userNameLabel = new ui::Label(controls_, {}, ui::boldFont(12), Qt::white);
    userNameLabel->setGeometry(right(userAvaterView) + 10, topMargin, 180, 18);
    userNameLabel->setTextShadow({shadowColor, {0, 1}, 1});

    // Without room info the default picture stays and the name is empty.
    if (const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo) {
        userAvaterView->setImageUrl(room->avatar + "-medium", ui::picture("default_avatar"));
        userNameLabel->setText(room->nickname);
    }
}

ui::Button* MPPrepareLive::addButton(const QString& picture, int side, const Action& action) {
    // The lambda keeps its own copy of the action, as the reference need not outlive this call.
    auto* button = ui::Button::withPicture(controls_, picture, [this, action] { send(action); });
    button->resize(side, side);
    return button;
}

void MPPrepareLive::send(const Action& action) {
    if (MPPrepareLiveDelegate* receiver = delegate.get()) {
        action(*receiver);
    }
}

void MPPrepareLive::startCountDown() {
    // This also takes the start button away, so a second countdown cannot be started by a click
    // while one runs.
    controls_->hide();
    countDownLabel_->show();
    stepCount();
}

void MPPrepareLive::stepCount() {
    // The calls see 3, 2, 1 and then 0: three digits are shown, and the delegate is told about
    // three seconds after the click.
    if (countDown_ < 1) {
        send(&MPPrepareLiveDelegate::startLiveBtnClick);
        return;
    }
    countDownLabel_->setText(QString::number(countDown_--));
    // The digit shrinks from 1.6 times its size to its natural one. OutBack runs past its end and
    // comes back, which gives the spring.
    ui::animate(
        this, digitSpring,
        [this](double progress) {
            ui::layer(countDownLabel_).setScale(ui::mix(digitStartScale, 1.0, progress));
        },
        [this] { ui::after(this, digitRest, [this] { stepCount(); }); }, QEasingCurve::OutBack);
}

void MPPrepareLive::restoreControls() {
    // The finished countdown has left this at 0, and without the refill the next start would
    // notify the delegate at once, with no digits.
    countDown_ = countDownSeconds;
    countDownLabel_->hide();
    controls_->show();
}

void MPPrepareLive::layoutSubviews() {
    controls_->setGeometry(rect());
    countDownLabel_->setCenter({width() / 2, height() / 2});
    // Placed before the beauty and mirror buttons, which take their positions from its edges; in
    // the same way the close button comes before the camera button.
    startLiveBtn_->move((width() - startLiveBtn_->width()) / 2, height() / 2 + 50);
    const int switchesTop = bottom(startLiveBtn_) + 15;
    beautyBtn_->move(left(startLiveBtn_) + 20, switchesTop);
    mirrorBtn_->move(right(startLiveBtn_) - 20 - mirrorBtn_->width(), switchesTop);
    closeBtn_->move(width() - 8 - closeBtn_->width(), topMargin);
    cameraBtn_->move(left(closeBtn_) - 8 - cameraBtn_->width(), topMargin);
}

}  // namespace kx
