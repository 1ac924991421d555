// The sign-in page, which is always the bottom of the app's navigation stack. It also decides where a
// signed-in user goes next. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Login/KXThreeLoginView.h"
#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "app/Network/Api/Client/Callbacks.h"
#include "app/Network/Api/Models/KXUser.h"
#include "app/Vendor/GTVerifyTool/KXVericodeController.h"

namespace kx {

class KXGTVerify;

class KXLoginController : public KXBaseViewController,
                          public KXVericodeDelegate,
                          public KXThreeLoginViewDelegate {
public:
    /// Leads the signed-in user on by host status. Does nothing while nobody is signed in.
    void loginFinished();

    bool shouldAutorotate() const override { return false; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    // The form and the sign-in with a password.
    void addLoginSubviews();
    void goLogin();
    void goRegister();
    void requestGTest();
    void seconderyValidate(const QString& code, const QJsonObject& result);
    void loginWithChallenge(const QJsonObject& result);
    void doSilentLogin();
    ApiCallbacks loginCallbacks();
    void requestVerityCode();
    void vericodeSuccess() override;

    // The sign-in with a social account.
    void didSelectPlatform(const QString& name) override;
    void autoSettingAvator(const QString& url);

    // The routing.
    void checkIsAnchor(const std::shared_ptr<KXUser>& user);
    void goControllerWithApplyStatus(ApplyStatus status);
    void goAnchorController();
    void goApplyController(const QString& prompt);

    ui::TextField* accountTextField_ = nullptr;
    ui::TextField* passwordTextField_ = nullptr;
    std::shared_ptr<KXGTVerify> gtVerify_;
    /// Kept, with its image, from its first opening until it has signed somebody in.
    QPointer<KXVericodeController> popVericodeController_;
};

}  // namespace kx
