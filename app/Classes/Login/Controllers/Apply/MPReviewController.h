// The last page of an application that is reviewed by hand; it shows the room's address. Main thread.
#pragma once

#include "app/Classes/Login/Controllers/Apply/ApplicationPage.h"

namespace kx {

class MPReviewController : public ApplicationPage {
protected:
    void viewDidLoad() override;

private:
    void loadData();
    void takeProfile(const ApiReply& reply);

    ui::Label* urlLabel_ = nullptr;
};

}  // namespace kx
