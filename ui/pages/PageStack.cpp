/*
 * Keeps two states apart: pages_, which setPages() changes at once, and shown_, which reconcile()
 * brings after it by slides. beginSlide() starts the will-hooks, the animation moves both pages
 * through layoutSubviews(), and endSlide() runs the did-hooks and calls reconcile() again. Only
 * when the top page shows and no slide runs are removed pages deleted and the waiting callbacks
 * called.
 */
#include "ui/pages/PageStack.h"

#include <QScopedValueRollback>
#include <algorithm>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/pages/Window.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

constexpr auto slideDuration = 300ms;
/// How far the page beneath gives way, as a share of the width.
constexpr double parallax = 0.3;

bool contains(const std::vector<Page*>& pages, const Page* page) {
    return std::ranges::find(pages, page) != pages.end();
}

}  // namespace

PageStack::PageStack(Qt::Orientation slideDirection, QWidget* parent)
    : Page(parent), slideDirection_(slideDirection), shield_(new View(this)) {
    keepGestures(shield_);
    shield_->hide();
}

void PageStack::setPages(std::vector<Page*> pages, bool animated, std::function<void()> done) {
    for (Page* page : pages_) {
        if (!contains(pages, page)) {
            removed_.append(page);
        }
    }
    for (Page* page : pages) {
        // A page that was taken out and comes back before the screen has settled must not be
        // deleted.
        removed_.removeAll(page);
        // Left alone when already in place, since setParent() hides a widget, even one that is
        // showing.
        if (page->parentWidget() != this) {
            page->setParent(this);
        }
    }
    pages_ = std::move(pages);
    animated_ = animated;
    whenSettled_.push_back(std::move(done));
    pagesChanged();
    // Before loading there is nothing to slide; viewDidLoad() catches up.
    if (isViewLoaded()) {
        reconcile();
    }
}

Orientations PageStack::supportedInterfaceOrientations() const {
    return topPage() ? topPage()->supportedInterfaceOrientations() : Page::supportedInterfaceOrientations();
}

bool PageStack::shouldAutorotate() const {
    return !topPage() || topPage()->shouldAutorotate();
}

void PageStack::viewDidLoad() {
    reconcile();
}

// Brings the screen into line with the stack. A call from within a page's hook is left to the loop.
void PageStack::reconcile() {
    if (reconciling_) {
        return;
    }
    {
        const QScopedValueRollback guard(reconciling_, true);
        // A slide still under way is finished at once before the next begins. The loop looks at
        // topPage() afresh each time, because the hooks may have changed the stack.
        while (shown_ != topPage()) {
            slide_.isRunning() ? slide_.finish() : beginSlide();
        }
    }
    if (slide_.isRunning()) {
        return;
    }
    for (const QPointer<Page>& page : std::exchange(removed_, {})) {
        if (page) {
            page->remove();
        }
    }
    // The list is emptied before the calls, so that a callback may itself call setPages().
    for (const auto& done : std::exchange(whenSettled_, {})) {
        call(done);
    }
}

void PageStack::beginSlide() {
    leaving_ = std::exchange(shown_, topPage());
    // Going from [A, B] to [A] is a way back: A was loaded before and B is no longer in the stack.
    // Pushing B on A is not, as A stays in it. Decided before loadView() below, which would make a
    // new page look like an old one.
    goingBack_ = shown_ && shown_->isViewLoaded() && !contains(pages_, leaving_);
    endEditing(this);
    if (auto* window = enclosing<Window>(this)) {
        window->updateOrientation();
    }
    if (shown_) {
        shown_->setGeometry(rect());
        shown_->loadView();
    }
    if (leaving_) {
        leaving_->beginAppearance(false);
    }
    if (shown_) {
        shown_->beginAppearance(isAppearing());
        shown_->show();
        goingBack_ ? shown_->lower() : shown_->raise();
    }
    shield_->show();
    shield_->raise();

    const auto step = [this](double progress) {
        progress_ = progress;
        PageStack::layoutSubviews();
    };
    const bool slides = animated_ && leaving_ && shown_ && isVisible();
    slide_.start(
        slides ? slideDuration : 0ms, step, [this] { endSlide(); }, QEasingCurve::OutCubic);
}

void PageStack::endSlide() {
    {
        // Keeps a setPages() in the hooks from starting a slide in here; the reconcile() below
        // picks it up.
        const QScopedValueRollback guard(reconciling_, true);
        shield_->hide();
        if (const QPointer<Page> left = std::exchange(leaving_, nullptr)) {
            left->hide();
            left->endAppearance();
        }
        if (shown_) {
            shown_->endAppearance();
        }
    }
    reconcile();
}

void PageStack::layoutSubviews() {
    shield_->setGeometry(rect());
    const bool isHorizontal = slideDirection_ == Qt::Horizontal;
    const QPoint away = isHorizontal ? QPoint(width(), 0) : QPoint(0, height());
    // The share of the lower page that the upper one hides. At a width of 400 and a progress of
    // 0.25, a push has the upper page at x = 300 and the lower at -30; a pop has them at 100 and
    // -90.
    const double covered = goingBack_ ? 1 - progress_ : progress_;
    const auto place = [&](Page* page, bool isUpper) {
        const double share = isUpper ? 1 - covered : isHorizontal ? -parallax * covered : 0;
        // A page that is leaving keeps its size: the window may have turned to a shape that it cannot take.
        if (page) {
            page->setGeometry({away * share, page == shown_ ? size() : page->size()});
        }
    };
    place(shown_, !goingBack_);
    place(leaving_, goingBack_);
}

}  // namespace ui
