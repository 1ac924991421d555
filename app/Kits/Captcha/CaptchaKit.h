// What the app asks of a slider-captcha service. Main thread.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "platform/core/Clock.h"

namespace kx {

class CaptchaKitDelegate {
public:
    virtual ~CaptchaKitDelegate() = default;
    /// The service, or the address of the challenge, cannot be reached.
    virtual void captchaNetworkError(const QString& description) = 0;
};

class CaptchaKit {
public:
    /// The code of a captcha that was solved.
    static constexpr auto solvedCode = "1";

    struct Options {
        bool debugMode = false;            ///< Logs each step.
        bool secureAuthentication = true;  ///< Talks to the service over TLS only.
        QColor backgroundColor;            ///< Over the page behind the captcha.
    };
    struct Challenge {
        QString captchaId;
        QString challenge;
        qint64 success = 0;
    };
    /// For a solved captcha, `result` holds "geetest_challenge", "geetest_seccode" and "geetest_validate".
    using Finish =
        std::function<void(const QString& code, const QJsonObject& result, const QString& message)>;

    virtual ~CaptchaKit() = default;

    virtual void setDelegate(std::weak_ptr<CaptchaKitDelegate> delegate) = 0;
    virtual void setOptions(const Options& options) = 0;
    /// Fetches a challenge. After a network error only the delegate hears of it.
    virtual void configure(const QString& url, platform::Duration timeout,
                           std::function<void(const Challenge&)> completion) = 0;
    /// Shows the last challenge. `finish` runs after each try; `closed` when the user gives up.
    virtual void openView(Finish finish, std::function<void()> closed) = 0;
    virtual void closeViewIfOpen() = 0;
};

/// The kit that this build uses.
CaptchaKit& captchaKit();

}  // namespace kx
