// Runs the slider captcha for a page: fetches a challenge, shows the kit's view and reports how it ended.
// Main thread.
//
// Make it with std::make_shared. A running request keeps it alive, so the actions must be bound to their
// owner's life.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/Kits/Captcha/CaptchaKit.h"

namespace kx {

class KXGTVerify : public CaptchaKitDelegate, public std::enable_shared_from_this<KXGTVerify> {
public:
    /// Each may be left out.
    struct Actions {
        CaptchaKit::Finish gtSecond;  ///< The captcha was solved.
        std::function<void()> gtClosed;
        std::function<void()> gtFailed;  ///< The challenge was refused or malformed.
    };

    /// `netFailed` runs, in place of the actions, when the challenge or the service cannot be reached.
    explicit KXGTVerify(std::function<void()> netFailed = {}) : netFailedBlock_(std::move(netFailed)) {}

    /// `view` shows the loading HUD.
    void requestGTestShowView(QWidget* view, const Actions& actions);
    void requestGTestUrlString(const QString& url, QWidget* view, const Actions& actions);
    void closeCaptchaView();

private:
    void captchaNetworkError(const QString& description) override;
    CaptchaKit& gtManager();
    void openCaptchaView(const Actions& actions);
    /// Later: hides the HUD, and then runs `action`.
    void conclude(std::function<void()> action);

    std::function<void()> netFailedBlock_;
    QPointer<QWidget> view_;
    bool hasConfiguredKit_ = false;
};

}  // namespace kx
