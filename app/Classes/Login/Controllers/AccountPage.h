// What the pages of the registration and of the application to become a host have in common. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "app/Network/Api/Client/Callbacks.h"

namespace kx {

class AccountPage : public KXBaseViewController {
public:
    bool shouldAutorotate() const override { return false; }

protected:
    static constexpr auto networkFailedText = "请检查网络";

    AccountPage();

    void viewWillAppear() override;

    /// A white title on the accent colour, with round corners.
    static ui::Button* addFilledButton(QWidget* parent, const QString& title, const QRect& frame,
                                       std::function<void()> onClick);

    /// Callbacks that end the loading on the content view and show a notice when the request goes wrong.
    ApiCallbacks noticingCallbacks(std::function<void(const ApiReply&)> success);
};

}  // namespace kx
