// The page on which the host chooses the kind and the length of the live's adverts. Main thread.
#pragma once

#include "app/Classes/SideMenu/LightPage.h"
#include "ui/lists/ListView.h"

namespace kx {

class AdManagerController : public LightPage {
protected:
    void viewDidLoad() override;

private:
    ui::View* makeTableViewFooter() const;
    void choose(int row);

    ui::ListView* tableView_ = nullptr;
};

}  // namespace kx
