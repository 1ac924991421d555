// The page that lists the records of data usage, newest first. Main thread.
#pragma once

#include <vector>

#include "app/Classes/SideMenu/Flow/KXFlowModel.h"
#include "app/Classes/SideMenu/LightPage.h"

namespace kx {

class KXFlowController : public LightPage {
protected:
    void viewDidLoad() override;

private:
    void addColumnTitles();
    void addTable();

    std::vector<KXFlowModel> flows_;
};

}  // namespace kx
