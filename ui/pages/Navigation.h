// A stack of pages to push and pop. It has no bar; the pages draw their own. Main thread.
#pragma once

#include "ui/pages/PageStack.h"

namespace ui {

class Navigation : public PageStack {
public:
    explicit Navigation(Page* root = nullptr);

    /// Takes ownership.
    virtual void push(Page* page, bool animated = true);

    /// Popped pages are deleted once they are off the screen. The root is never popped.
    void pop(bool animated = true);
    void popTo(const Page* page, bool animated = true);
    void popToRoot(bool animated = true);

private:
    void keep(std::size_t count, bool animated);
};

}  // namespace ui
