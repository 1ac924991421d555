// The list of countries and their dialling codes. Present it; a pick is announced to every page that
// listens, and closes it. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/AccountPage.h"
#include "platform/core/NotificationCenter.h"

namespace kx {

class KXCountriesViewController : public AccountPage {
public:
    /// The payload of the notification "selectedCountry".
    struct Selection {
        QString country;
        QString code;  ///< Without a plus sign.
    };

    [[nodiscard]] static platform::Subscription observeSelection(
        std::function<void(const Selection&)> observer);

protected:
    void viewDidLoad() override;

private:
    void requestData();

    std::vector<Selection> countries_;
};

}  // namespace kx
