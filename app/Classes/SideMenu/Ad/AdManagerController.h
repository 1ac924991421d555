// The page on which the host chooses the kind and the length of the live's adverts. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "ui/lists/ListView.h"

namespace kx {

class AdManagerController : public KXBaseViewController {
public:
    bool shouldAutorotate() const override { return false; }

protected:
    void viewDidLoad() override;

private:
    ui::View* makeTableViewFooter() const;
    void choose(int row);

    ui::ListView* tableView_ = nullptr;
};

}  // namespace kx
