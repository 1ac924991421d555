// Covers a page to tell a new host of the side menu, until it is tapped or dragged. Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace kx {

class SideMenuGuideView : public ui::View {
public:
    explicit SideMenuGuideView(QWidget* page);

    std::function<void()> complete;

private:
    void tapHide();
};

}  // namespace kx
