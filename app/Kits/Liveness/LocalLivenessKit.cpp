// Shows the camera and hands back a still as JPEG. It judges nothing: the check fails only when the camera
// cannot be had or the time runs out.

#include <QBuffer>

#include "app/Kits/Liveness/LivenessKit.h"
#include "platform/capture/Camera.h"
#include "platform/core/Timer.h"
#include "platform/device/Permissions.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/VideoView.h"
#include "ui/core/Calls.h"

namespace kx::LivenessKit {
namespace {

constexpr std::chrono::seconds timeLimit{30};

// Starts the camera once the page has appeared and permission is given, and lets the user confirm
// once a frame has arrived. Success, cancelling, a camera that cannot be had and the time limit
// all leave through finish(), which reports at most once.
class CapturePage : public ui::Page {
public:
    explicit CapturePage(ui::WeakDelegate<Receiver> receiver) : receiver_(std::move(receiver)) {}

protected:
    void viewDidLoad() override {
        setBackgroundColor(Qt::white);
        auto* cancel = new ui::Button(this, "取消", ui::font(17), ui::theme::accent);
        cancel->setGeometry(0, ui::theme::statusBarHeight, 70, ui::theme::barHeight);
        cancel->onClick = [this] { finish(&Receiver::livenessDidCancel); };

        (new ui::Label(this, "请正对屏幕，让脸部位于画面中央", ui::font(17), ui::theme::text,
                       Qt::AlignHCenter))
            ->setGeometry(0, 80, width(), 40);
        viewfinder_ = new ui::VideoView(this);
        viewfinder_->setGeometry((width() - 285) / 2, 135, 285, 380);

        confirm_ = new ui::Button(this, "开始检测");
        confirm_->setGeometry((width() - 188) / 2, 555, 188, 44);
        confirm_->setBackgroundColor(ui::theme::accent);
        confirm_->setCornerRadius(22);
        // Stays off until the first frame, since before that there is no picture to hand over.
        confirm_->setEnabled(false);
        confirm_->onClick = [this] {
            QBuffer jpeg;
            viewfinder_->currentPicture().save(&jpeg, "JPEG");
            finish(&Receiver::livenessDidSucceed, jpeg.data());
        };
    }

    void viewDidAppear() override {
        platform::permissions::request(platform::Permission::camera, ui::guarded(this, [this](bool granted) {
                                           // The user may cancel while the permission request is
                                           // still open; receiver_ is then null and the camera is
                                           // not started. The order inside matters too:
                                           // startCamera() runs only if access was granted.
                                           if (receiver_ && !(granted && startCamera())) {
                                               finish(&Receiver::livenessDidFail);
                                           }
                                       }));
    }

private:
    bool startCamera() {
        // Set before the camera starts; if that start fails, finish() cancels it again.
        deadline_.start(timeLimit, [this] { finish(&Receiver::livenessDidFail); });
        return static_cast<bool>(
            camera_.start(platform::mainQueue(), [this](const platform::VideoSample& sample) {
                viewfinder_->handle()->present(sample.pixels);
                confirm_->setEnabled(true);
            }));
    }

    // `report` is the Receiver method to call. The timer and the camera stop first, so neither
    // goes on while the receiver reacts.
    void finish(auto report, const auto&... arguments) {
        deadline_.cancel();
        camera_.stop();
        // Emptied before the call, so another way out that is taken during or after it finds null
        // and reports nothing.
        if (Receiver* receiver = std::exchange(receiver_, nullptr).get()) {
            (receiver->*report)(arguments...);
        }
    }

    ui::WeakDelegate<Receiver> receiver_;  ///< Null once it has been told.
    ui::VideoView* viewfinder_ = nullptr;
    ui::Button* confirm_ = nullptr;
    platform::Timer deadline_;
    platform::Camera camera_;
};

}  // namespace

ui::Page* makeCapturePage(ui::WeakDelegate<Receiver> receiver) {
    // Only an outright refusal counts. A permission not yet asked for still gets the page, which
    // asks when it appears.
    const bool isRefused =
        platform::permissions::status(platform::Permission::camera) == platform::PermissionStatus::denied;
    return isRefused ? nullptr : new CapturePage(std::move(receiver));
}

}  // namespace kx::LivenessKit
