/*
 * Turns pushes and pops into whole new lists of pages for setPages(), with the pops going through
 * keep().
 */
#include "ui/pages/Navigation.h"

#include <algorithm>

namespace ui {

Navigation::Navigation(Page* root) : PageStack(Qt::Horizontal) {
    if (root) {
        setPages({root}, false);
    }
}

void Navigation::push(Page* page, bool animated) {
    std::vector<Page*> stack = pages();
    stack.push_back(page);
    setPages(std::move(stack), animated);
}

void Navigation::pop(bool animated) {
    keep(pages().size() - 1, animated);
}

void Navigation::popTo(const Page* page, bool animated) {
    keep(std::ranges::find(pages(), page) - pages().begin() + 1, animated);
}

void Navigation::popToRoot(bool animated) {
    keep(1, animated);
}

// Ignores a count that would remove nothing or everything: pop() on a single page asks for 0,
// popTo() with an unknown page for size + 1.
void Navigation::keep(std::size_t count, bool animated) {
    if (count >= 1 && count < pages().size()) {
        setPages({pages().begin(), pages().begin() + static_cast<std::ptrdiff_t>(count)}, animated);
    }
}

}  // namespace ui
