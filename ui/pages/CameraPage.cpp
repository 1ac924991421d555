/*
 * Shows camera samples in a viewfinder and ends through close(), with a copy of the current
 * picture or a null image. The camera runs from viewWillAppear() to viewWillDisappear(), which
 * also hide and restore the window's status bar. Failure messages from starting or switching go to
 * a label over the picture.
 */
#include "ui/pages/CameraPage.h"

#include "platform/core/MainQueue.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/VideoView.h"

namespace ui {
namespace {

constexpr int toolbarHeight = 110;

}  // namespace

CameraPage::CameraPage(std::function<void(const QImage&)> taken) : taken_(std::move(taken)) {}

void CameraPage::viewDidLoad() {
    viewfinder_ = new VideoView(this);
    viewfinder_->setGeometry(rect());
    failure_ = new Label(this, {}, ui::font(14), Qt::white, Qt::AlignHCenter);
    failure_->setMaxLines(0);
    failure_->setGeometry(rect().adjusted(30, 0, -30, -toolbarHeight));

    auto* toolbar = new View(this, theme::backdrop);
    toolbar->setGeometry(0, height() - toolbarHeight, width(), toolbarHeight);
    auto* cancel = new Button(toolbar, "取消");
    cancel->setGeometry(0, 0, 100, toolbarHeight);
    cancel->onClick = [this] { close({}); };
    // The copy gives the photo pixels of its own, apart from the viewfinder.
    shutter_ =
        Button::withPicture(toolbar, "ui_shutter", [this] { close(viewfinder_->currentPicture().copy()); });
    shutter_->setCenter({width() / 2, toolbarHeight / 2});
    // There is no picture to take until the first sample arrives, which enables the shutter.
    shutter_->setEnabled(false);
    Button::withPicture(toolbar, "ui_switch_camera", [this] {
        switchCamera();
    })->setCenter({width() - 50, toolbarHeight / 2});
}

void CameraPage::viewWillAppear() {
    earlierStatusBar_ = Window::current()->statusBarStyle();
    Window::current()->setStatusBarStyle(StatusBarStyle::hidden);
    // Samples are delivered on the main queue because the handler touches widgets.
    const auto result = camera_.start(platform::mainQueue(), [this](const platform::VideoSample& sample) {
        viewfinder_->handle()->present(sample.pixels);
        shutter_->setEnabled(true);
    });
    failure_->setText(QString::fromStdString(result.message));
}

void CameraPage::viewWillDisappear() {
    camera_.stop();
    Window::current()->setStatusBarStyle(earlierStatusBar_);
}

void CameraPage::switchCamera() {
    using platform::CameraPosition;
    // Starts from the current configuration, so that only the position changes.
    platform::CameraConfiguration configuration = camera_.configuration();
    configuration.position =
        configuration.position == CameraPosition::front ? CameraPosition::back : CameraPosition::front;
    failure_->setText(QString::fromStdString(camera_.configure(configuration).message));
}

void CameraPage::close(const QImage& photo) {
    // The callback and photo are captured by value, as this runs when the page has gone.
    dismiss(true, [taken = taken_, photo] { taken(photo); });
}

}  // namespace ui
