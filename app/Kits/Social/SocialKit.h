// What the app asks of a service for signing in with, and sharing to, social networks. Main thread.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace kx {

enum class SocialPlatform { unknown = -2, weibo = 0, weChat = 1, weChatMoments = 2, qq = 4, qZone = 5 };

struct SocialUserInfo {
    QString uid;
    QString accessToken;
    QString iconUrl;
};

struct SocialError {
    QString description;
};

struct ShareMessage {
    struct WebPage {
        QString title;
        QString description;
        QString url;
        std::variant<QPixmap, QString> thumbnail;  ///< The picture, or its address.
    };

    QString title;
    QString text;
    WebPage webPage;
};

class SocialKit {
public:
    struct Registration {
        QString appId;
        QString appSecret;
        QString redirectUrl;
    };
    /// Each runs once, later. Closing the dialog is an error too.
    using UserInfoHandler = std::function<void(const std::variant<SocialUserInfo, SocialError>& result)>;
    using ShareHandler = std::function<void(const std::variant<QString, SocialError>& response)>;

    virtual ~SocialKit() = default;

    virtual void setLogEnabled(bool enabled) = 0;
    virtual void setAppKey(const QString& appKey) = 0;
    /// Moments go with WeChat's registration, and QZone with QQ's.
    virtual void registerPlatform(SocialPlatform platform, const Registration& registration) = 0;
    virtual bool isWeChatInstalled() const = 0;

    virtual void getUserInfo(SocialPlatform platform, UserInfoHandler done) = 0;
    /// Takes an address by which a network returns to the app; false if the kit does not wait for it.
    virtual bool handleOpenURL(const QString& url) = 0;

    /// `picked` runs unless the user cancels or `owner` has gone.
    virtual void showShareMenu(QWidget* owner, const std::vector<SocialPlatform>& platforms,
                               std::function<void(SocialPlatform)> picked) = 0;
    virtual void share(SocialPlatform platform, const ShareMessage& message, ShareHandler done) = 0;
};

/// The kit that this build uses.
SocialKit& socialKit();

}  // namespace kx
