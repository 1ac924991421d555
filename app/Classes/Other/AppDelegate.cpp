#include "app/Classes/Other/AppDelegate.h"

#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Login/Controllers/Login/KXLoginController.h"
#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Classes/Other/Update/UpdateTool.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Kits/Analytics/AnalyticsKit.h"
#include "app/Kits/BugReport/BugReportKit.h"
#include "app/Kits/Social/SocialKit.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "platform/device/Permissions.h"
#include "ui/overlays/Alert.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

void registerNetwork(SocialPlatform platform, const std::string& name, const QString& redirectUrl) {
    const std::string section = "kits.social." + name;
    socialKit().registerPlatform(
        platform, {textSetting(section + ".appId"), textSetting(section + ".appSecret"), redirectUrl});
}

bool isRestorable(const KXUser& user) {
    return user.loginType != LoginType::password || !user.password.isNull() || !user.accessToken.isNull();
}

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    initAppConfig();
    window_ = std::make_unique<ui::Window>();
    window_->setBackgroundColor(Qt::white);
    initVendorSDKs();
    UpdateTool::checkFirUpdate();
    registerNotification();
    checkLogin();
    window_->show();
}

void AppDelegate::applicationWillTerminate() {
    logInfo("application Will Terminate");
}

void AppDelegate::applicationDidReceiveMemoryWarning() {
    logInfo("application Did Receive Memory Warning");
}

bool AppDelegate::handleOpenURL(const QString& url) {
    return socialKit().handleOpenURL(url);
}

void AppDelegate::initAppConfig() {
    KXNetworkManager::defaultManager().setBaseURL(textSetting("api.baseUrl"));
    ui::Alert::setStyle({.cornerRadius = 2, .highlightColor = ui::theme::accent});
    setLogLevel(defaultLogLevel);
    KXGlobalObject::sharedKXGlobalObject().initUserConfig();
    LMLiveApi::shareInstance().reqServiceStatus();
}

void AppDelegate::initVendorSDKs() {
    logInfo("appVersion:" + DeviceTool::appVersion());
    bugReportKit().start(textSetting("kits.bugReport.appKey"), BugReportKit::Invocation::none);

    const QString analyticsKey = textSetting("kits.analytics.appKey");
    analyticsKit().start({.appKey = analyticsKey, .crashReportEnabled = false});
    analyticsKit().setCrashReportEnabled(false);
    analyticsKit().setAppVersion(DeviceTool::appVersion());

    socialKit().setLogEnabled(false);
    socialKit().setAppKey(analyticsKey);
    const QString webSite = "http://" + textSetting("api.webDomain");
    registerNetwork(SocialPlatform::weChat, "weChat", webSite);
    registerNetwork(SocialPlatform::qq, "qq", webSite);
    registerNetwork(SocialPlatform::weibo, "weibo",
                    textSetting("kits.social.serviceUrl") + "/sina2/callback");
}

void AppDelegate::registerNotification() {
    platform::permissions::request(platform::Permission::notifications, [](bool /*granted*/) {});
}

void AppDelegate::checkLogin() {
    auto* loginPage = new KXLoginController;
    window_->setRootPage(new KXNavigationController(loginPage));
    if (const auto& global = KXGlobalObject::sharedKXGlobalObject();
        global.isLogin && isRestorable(*global.user())) {
        loginSucceed(loginPage);
    }
}

void AppDelegate::loginSucceed(KXLoginController* loginPage) {
    const auto refreshed = [loginPage](const ApiReply& reply) {
        if (reply.payload().isObject()) {
            KXGlobalObject::saveData();
            loginPage->loginFinished();
        }
    };
    const auto stay = [this](const auto&) { CommonFunc::clearAllMessages(window()); };
    KXAPITool::getUserInfo({.owner = loginPage, .success = refreshed, .error = stay, .failure = stay});
}

}  // namespace kx
