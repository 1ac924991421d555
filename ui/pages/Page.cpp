/*
 * Passes the coming and going of a page down to its children, and builds its contents once, on
 * first need. Containers call beginAppearance() and endAppearance() around a transition; the
 * will-hooks run in the first, the did-hooks in the second.
 */
#include "ui/pages/Page.h"

#include "ui/pages/Navigation.h"
#include "ui/pages/Window.h"

namespace ui {

Page::Page(QWidget* parent) : View(parent, Qt::white) {
    hide();
}

Navigation* Page::navigation() {
    return enclosing<Navigation>(parentWidget());
}

void Page::present(Page* page, bool animated) {
    Window::current()->present(page, animated);
}

void Page::dismiss(bool animated, std::function<void()> done) {
    Window::current()->dismiss(this, animated, std::move(done));
}

void Page::addChildPage(Page* child, const QRect& frame, QWidget* container) {
    childPages_.append(child);
    child->setParent(container ? container : this);
    child->setGeometry(frame);
    child->loadView();
    child->show();
    shareAppearance(child);
}

void Page::shareAppearance(Page* child) {
    if (appearing_) {
        child->beginAppearance(true);
        // In mid-transition the child waits, and its end comes with this page's endAppearance().
        if (!inTransition_) {
            child->endAppearance();
        }
    }
}

void Page::loadView() {
    // loaded_ is set before the hook, so that a nested call does not build twice. built_ follows
    // it, as a resize before then could meet children not yet made.
    if (!std::exchange(loaded_, true)) {
        viewDidLoad();
        built_ = true;
        layoutSubviews();
    }
}

void Page::beginAppearance(bool appearing) {
    if (appearing == appearing_) {
        return;
    }
    // Completes a transition that was cut short, so that its did-hook runs before the opposite
    // will-hook.
    endAppearance();
    loadView();
    appearing_ = appearing;
    inTransition_ = true;
    appearing ? viewWillAppear() : viewWillDisappear();
    for (const QPointer<Page>& child : showingChildren()) {
        if (child) {
            child->beginAppearance(appearing_);
        }
    }
}

void Page::endAppearance() {
    if (!std::exchange(inTransition_, false)) {
        return;
    }
    appearing_ ? viewDidAppear() : viewDidDisappear();
    for (const QPointer<Page>& child : showingChildren()) {
        if (child) {
            child->endAppearance();
        }
    }
}

void Page::setAppearance(bool appearing) {
    beginAppearance(appearing);
    endAppearance();
}

void Page::resizeEvent(QResizeEvent* event) {
    if (built_) {
        View::resizeEvent(event);
    }
}

}  // namespace ui
