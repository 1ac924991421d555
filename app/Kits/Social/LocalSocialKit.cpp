// Social sign-in and sharing through small dialogs, against the service at "kits.social.serviceUrl".

#include <QBuffer>
#include <QUuid>
#include <map>

#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "app/Common/Log/Logger.h"
#include "app/Kits/Social/SocialDialog.h"
#include "app/Kits/Social/SocialKit.h"
#include "app/Network/Api/Client/HttpClient.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "platform/core/MainQueue.h"
#include "platform/storage/Settings.h"
#include "ui/overlays/ActionSheet.h"

namespace kx {
namespace {

using enum SocialPlatform;

const SocialError cancelled{"Cancelled by the user"};
const SocialError notRegistered{"The platform is not registered"};

// A platform without a name, such as unknown, gives empty text, and the titles built from it keep
// just their fixed words.
QString nameOf(SocialPlatform platform) {
    static const std::map<SocialPlatform, const char*> names{
        {weibo, "微博"}, {weChat, "微信"}, {weChatMoments, "朋友圈"}, {qq, "QQ"}, {qZone, "QQ空间"}};
    return names.contains(platform) ? names.at(platform) : "";
}

// The key under which a platform's registration is looked up. Requests still carry the platform
// itself: a share to qZone uses the registration stored under qq, but sends 5, not 4.
SocialPlatform networkOf(SocialPlatform platform) {
    return platform == weChatMoments ? weChat : platform == qZone ? qq : platform;
}

// The address is only the last part of the path; send() puts the service's address before it and
// adds the parameters that identify the app.
HttpRequest shareRequest(const ShareMessage& message, const QString& comment) {
    const ShareMessage::WebPage& page = message.webPage;
    HttpRequest request{.url = "share",
                        .parameters = {{"title", message.title},
                                       {"text", message.text},
                                       {"comment", comment},
                                       {"pageTitle", page.title},
                                       {"pageDescription", page.description},
                                       {"pageUrl", page.url}}};
    if (const auto* picture = std::get_if<QPixmap>(&page.thumbnail)) {
        // The file entry must exist before the buffer is made, as the JPEG is written straight
        // into its content. save() opens the closed buffer by itself.
        request.file = {"thumbnail", "thumbnail.jpg", "image/jpeg", {}};
        QBuffer buffer(&request.file->content);
        picture->save(&buffer, "JPEG");
    } else {
        request.parameters.safeSetValue("thumbnailUrl", std::get<QString>(page.thumbnail));
    }
    return request;
}

class LocalSocialKit : public SocialKit {
public:
    void setLogEnabled(bool enabled) override { logs_ = enabled; }

    void setAppKey(const QString& appKey) override { appKey_ = appKey; }

    void registerPlatform(SocialPlatform platform, const Registration& registration) override {
        // Registering a platform again replaces its earlier entry.
        registrations_[platform] = registration;
    }

    bool isWeChatInstalled() const override {
        return platform::settings().boolean("kits.social.weChat.installed");
    }

    void getUserInfo(SocialPlatform platform, UserInfoHandler done) override {
        // The final true makes the account compulsory. The dialog for sharing leaves it out, so a
        // share may go without a comment.
        const SocialDialog dialog{nameOf(platform) + "登录", "Varnix 将获得你的昵称和头像。",
                                  nameOf(platform) + "账号", "授权登录", true};
        ask(platform, dialog, done,
            [=, this](const QString& account) { authorize(platform, account, done); });
    }

    bool handleOpenURL(const QString& url) override {
        const Parameters answer = dictionaryFromQuery(url.section('?', 1));
        // Extracting removes the entry before its handler runs. An address that comes twice is
        // therefore answered once, and the handler may begin another sign-in without disturbing
        // this lookup.
        const auto waiting = awaitedReturns_.extract(answer.value("state"));
        if (waiting) {
            waiting.mapped()(
                SocialUserInfo{answer.value("openId"), answer.value("accessToken"), answer.value("iconUrl")});
        }
        // The node still owns the handler after the call above, so this tells whether the state
        // was found.
        return !waiting.empty();
    }

    void showShareMenu(QWidget* owner, const std::vector<SocialPlatform>& platforms,
                       std::function<void(SocialPlatform)> picked) override {
        std::vector<ui::Choice> choices;
        for (const SocialPlatform platform : platforms) {
            choices.push_back({nameOf(platform)});
        }
        // The list is copied into the callback because the sheet answers after this function may
        // have returned. Choices and platforms share one order: with weChat and qZone offered,
        // index 1 picks qZone.
        ui::ActionSheet::open(owner, "分享到", choices, [=](int index) { picked(platforms[index]); });
    }

    void share(SocialPlatform platform, const ShareMessage& message, ShareHandler done) override {
        const SocialDialog dialog{"分享到" + nameOf(platform), message.text, "说点什么...", "发送"};
        // The same handler takes both outcomes: a SocialError converts to the variant that it
        // expects, just as the post's id does below.
        ask(platform, dialog, done, [=, this](const QString& comment) {
            send(platform, shareRequest(message, comment), done,
                 [done](const QJsonObject& data) { done(safeStringValueForKey(data, "postId")); });
        });
    }

private:
    using ErrorHandler = std::function<void(const SocialError&)>;

    // Common start of signing in and sharing: checks the registration, then puts the question.
    // Exactly one of the two callbacks gets the answer.
    void ask(SocialPlatform platform, const SocialDialog& dialog, const ErrorHandler& failed,
             const std::function<void(const QString&)>& confirmed) const {
        if (!registrations_.contains(networkOf(platform))) {
            // Posted rather than called, so that the caller never gets its answer before its own
            // call has returned.
            platform::mainQueue().post([failed] { failed(notRegistered); });
            return;
        }
        dialog.open([=](const std::optional<QString>& text) { text ? confirmed(*text) : failed(cancelled); });
    }

    /// The random state ties the network's return address to this request.
    void authorize(SocialPlatform platform, const QString& account, const UserInfoHandler& done) {
        const QString state = QUuid::createUuid().toString(QUuid::Id128);
        // Stored before the request goes out, so that the reply, or an address passed to
        // handleOpenURL() in the meantime, finds it.
        awaitedReturns_[state] = done;
        const auto giveUp = [this, state](const SocialError& error) {
            // Whoever extracts the entry first gives the answer. If handleOpenURL() was called
            // with this state while the request was under way, the entry is gone, and a late
            // failure ends here without a second call.
            if (const auto waiting = awaitedReturns_.extract(state)) {
                waiting.mapped()(error);
            }
        };
        send(platform, {.url = "authorize", .parameters = {{"account", account}, {"state", state}}}, giveUp,
             [this, giveUp](const QJsonObject& data) {
                 // The reply holds the address by which the network returns, and it takes the same
                 // path as one from outside. If its state matches no waiting request, the handler
                 // gets an error instead of waiting on.
                 if (!handleOpenURL(safeStringValueForKey(data, "returnUrl"))) {
                     giveUp({"The network did not return to the app"});
                 }
             });
    }

    // Completes a request with the service's address and the app's identity, posts it, and sorts
    // the reply into success or failure.
    void send(SocialPlatform platform, HttpRequest request, const ErrorHandler& failed,
              const std::function<void(const QJsonObject& data)>& succeeded) {
        if (logs_) {
            // Logged before the service's address is added, so the line shows only the short name,
            // such as "share".
            logInfo("Social kit: " + request.url + ' ' + nameOf(platform));
        }
        // at() throws for a missing key. ask() has checked the same key before either caller gets
        // here, and registrations are never removed.
        const Registration& registration = registrations_.at(networkOf(platform));
        request.verb = Verb::post;
        request.url = textSetting("kits.social.serviceUrl") + '/' + request.url;
        request.parameters.merge({{"appKey", appKey_},
                                  {"platform", static_cast<int>(platform)},
                                  {"appId", registration.appId},
                                  {"signature", MD5Hash(registration.appId + registration.appSecret)},
                                  {"redirectUrl", registration.redirectUrl}});
        client_.send(request, [=](const HttpClient::Result& result) {
            // An empty reply, or one without a code, is no success.
            const auto envelope = envelopeOf(result);
            if (const auto* failure = std::get_if<RequestFailure>(&envelope)) {
                failed({failure->description});
                return;
            }
            const auto& reply = std::get<ApiReply>(envelope);
            // Only code 0 is success. For any other the reply's own message becomes the error's
            // description.
            reply.code() == 0 ? succeeded(reply.data()) : failed({reply.message()});
        });
    }

    bool logs_ = true;
    QString appKey_;
    std::map<SocialPlatform, Registration> registrations_;
    // Sign-ins under way, by their random state. An entry leaves when its address returns or its
    // request fails.
    std::map<QString, UserInfoHandler> awaitedReturns_;
    HttpClient client_{{.timeout = std::chrono::seconds(10)}};
};

}  // namespace

SocialKit& socialKit() {
    // Never deleted, so the callbacks that hold `this` stay valid however late a reply or a dialog
    // answers.
    static auto* kit = new LocalSocialKit;
    return *kit;
}

}  // namespace kx
