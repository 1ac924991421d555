// Creates an account with a mobile number, signs the new user in and leads on to the application to become
// a host. Present it as the root of a navigation stack. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/AccountPage.h"
#include "platform/core/NotificationCenter.h"
#include "ui/controls/TextField.h"

namespace kx {

class KXGTVerify;

class KXPhoneRegisterController : public AccountPage {
protected:
    void viewDidLoad() override;

private:
    /// Adds the row's label, and the line below the row.
    ui::Label* addRow(int row, const QString& title);
    ui::TextField* addField(int row, const QString& placeholder, ui::TextField::Keyboard keyboard,
                            qsizetype limit);
    /// At the right end of the row.
    ui::Button* addAccessory(int row, const QString& picture, std::function<void()> onClick);
    void addCountryRow();
    void addFields();
    void addFooter();

    void veriedPhone();
    void getByNoneGt();
    void seconderyValidate(const QString& code, const QJsonObject& result);
    ApiCallbacks codeCallbacks();

    /// Absent when the form can be sent.
    QString firstComplaint() const;
    void registerUser();
    void registered(const ApiReply& reply, const QString& password);
    void goApplyAnchor();

    ui::Button* countryBtn_ = nullptr;
    ui::Label* codeLabel_ = nullptr;  ///< Its text is what is sent as the country code.
    ui::TextField* phoneNumTF_ = nullptr;
    ui::Button* verityBtn_ = nullptr;
    ui::TextField* vertCodeTF_ = nullptr;
    ui::TextField* codeTF_ = nullptr;  ///< The password.
    ui::TextField* nickNameTF_ = nullptr;
    ui::Button* markBtn_ = nullptr;
    std::shared_ptr<KXGTVerify> gtVerify_;
    platform::Subscription selectedCountry_;
};

}  // namespace kx
