// The page that lists the records of data usage, newest first. Main thread.
#pragma once

#include <vector>

#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "app/Classes/SideMenu/Flow/KXFlowModel.h"

namespace kx {

class KXFlowController : public KXBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void addColumnTitles();
    void addTable();

    std::vector<KXFlowModel> flows_;
};

}  // namespace kx
