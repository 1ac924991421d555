// The fixture for tests of pages: the app's window, showing, and empty at first. Main thread.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/PrintQt.h"
#include "tests/support/ui/Driver.h"
#include "ui/pages/Navigation.h"
#include "ui/pages/Window.h"

namespace test {

class WindowTest : public testing::Test {
protected:
    WindowTest() {
        window.show();
        settleUi();
    }

    /// Makes a T the root page of a new navigation stack in the window.
    template <typename T = ui::Page, typename... Args>
    T* showPage(Args&&... args) {
        auto* page = new T(std::forward<Args>(args)...);
        window.setRootPage(new ui::Navigation(page));
        settleUi();
        return page;
    }

    ui::Window window;
};

}  // namespace test
