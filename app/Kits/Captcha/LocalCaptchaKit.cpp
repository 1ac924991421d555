// A slider captcha whose puzzle is set and judged by the service at "kits.captcha.serviceUrl".

#include <QPointer>

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Kits/Captcha/CaptchaKit.h"
#include "app/Kits/Captcha/PuzzlePage.h"
#include "app/Network/Api/Client/HttpClient.h"
#include "ui/core/Calls.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

// configure() stores a challenge, openView() shows a page and asks for its puzzle, and each
// release of the slider goes through verify(), which either closes the popup or sets the next
// puzzle. All requests share one client and end in send(), which passes on the reply or tells the
// delegate of the failure.
class LocalCaptchaKit : public CaptchaKit {
public:
    void setDelegate(std::weak_ptr<CaptchaKitDelegate> delegate) override { delegate_ = std::move(delegate); }

    void setOptions(const Options& options) override { options_ = options; }

    void configure(const QString& url, platform::Duration timeout,
                   std::function<void(const Challenge&)> completion) override {
        // The timeout stays with the client, so it also governs the later "puzzle" and "verify"
        // requests.
        client_.setTimeout(timeout);
        send({.url = url}, [this, completion](const QJsonObject& reply) {
            // Kept because askService() sends the id and the challenge along with each step;
            // configure() therefore has to complete before openView().
            challenge_ = {safeStringValueForKey(reply, "gt"), safeStringValueForKey(reply, "challenge"),
                          safeIntegerValueForKey(reply, "success")};
            completion(challenge_);
        });
    }

    void openView(Finish finish, std::function<void()> closed) override {
        // Keeps to one popup at a time; the earlier one goes without its `closed` being called.
        closeViewIfOpen();
        auto* page = new PuzzlePage;
        popup_ = new ui::Popup(ui::Window::current(), page, PuzzlePage::contentSize);
        popup_->backdrop()->setBackgroundColor(options_.backgroundColor);
        ui::layer(popup_->panel()).setClipRadius(8);
        popup_->onDismissed = std::move(closed);
        // Comes before the request, since askService() drops replies for a page that is not
        // appearing. Until the puzzle arrives the page shows its loading hint with the slider
        // locked.
        popup_->present();
        page->onRelease = [this, page, finish](int position) { verify(page, position, finish); };
        askService(page, "puzzle", {},
                   [page](const QJsonObject& reply) { page->showPuzzle(gapOf(reply), "拖动滑块完成拼图"); });
    }

    void closeViewIfOpen() override {
        if (popup_) {
            // Cleared first, so that a closing by the kit is not reported as the user giving up.
            popup_->onDismissed = {};
            popup_->dismiss();
        }
    }

private:
    using ReplyHandler = std::function<void(const QJsonObject& reply)>;

    static int gapOf(const QJsonObject& reply) { return reply["gap"].toInt(); }

    void verify(PuzzlePage* page, int position, const Finish& finish) {
        askService(page, "verify", {{"position", position}}, [this, page, finish](const QJsonObject& reply) {
            const QString code = safeStringValueForKey(reply, "code");
            if (code == solvedCode) {
                closeViewIfOpen();
            } else {
                // The reply to a miss already carries the next gap, so no second "puzzle" request
                // is needed, and showPuzzle() unlocks the slider again.
                page->showPuzzle(gapOf(reply), "没有对准，请再试一次");
            }
            // Runs for a miss as well as a hit; the caller has to compare the code with
            // solvedCode. After a hit the popup has already been told to close.
            finish(code, safeDictForKey(reply, "result"), safeStringValueForKey(reply, "message"));
        });
    }

    /// `done` does not run once the user has closed the page.
    void askService(PuzzlePage* page, const char* step, Parameters form, ReplyHandler done) {
        const QString url = textSetting("kits.captcha.serviceUrl") + '/' + step;
        if (options_.secureAuthentication && !url.startsWith("https://")) {
            reportError("kits.captcha.serviceUrl is not an HTTPS address");
            return;
        }
        form.merge({{"gt", challenge_.captchaId}, {"challenge", challenge_.challenge}});
        send({Verb::post, url, form}, ui::guarded(page, [page, done](const QJsonObject& reply) {
                 if (page->isAppearing()) {
                     done(reply);
                 }
             }));
    }

    void send(const HttpRequest& request, ReplyHandler done) {
        if (options_.debugMode) {
            logInfo("Captcha: " + request.url);
        }
        client_.send(request, [this, done = std::move(done)](const HttpClient::Result& result) {
            if (const auto* response = std::get_if<HttpResponse>(&result)) {
                // A body that is not a JSON object becomes an empty one, which verify() takes for
                // a miss, as its code is not "1".
                done(response->json.toObject());
            } else {
                reportError(std::get<RequestFailure>(result).description);
            }
        });
    }

    void reportError(const QString& description) const {
        if (const auto delegate = delegate_.lock()) {
            delegate->captchaNetworkError(description);
        }
    }

    std::weak_ptr<CaptchaKitDelegate> delegate_;
    Options options_;
    HttpClient client_{{}};
    Challenge challenge_;
    // Turns null when the popup is destroyed, which is what closeViewIfOpen() tests.
    QPointer<ui::Popup> popup_;
};

}  // namespace

CaptchaKit& captchaKit() {
    static auto* kit = new LocalCaptchaKit;
    return *kit;
}

}  // namespace kx
