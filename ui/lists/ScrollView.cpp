/*
 * Shows content_ at minus offset_ and sends nearly all movement through applyOffset(). A drag sets
 * the offset directly and then coasts; the wheel, coasting and setContentOffset() go through
 * glideTo(), with a duration of zero for a jump. The byUser flag travels along and decides about
 * the indicator, the final return into range and onScrollEnd.
 */
#include "ui/lists/ScrollView.h"

#include <QWheelEvent>
#include <algorithm>

#include "ui/core/Calls.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

constexpr auto glideDuration = 300ms;
constexpr auto coastDuration = 700ms;
/// Content that is let go travels as far as its speed would take it in this time.
constexpr double throwSeconds = 0.25;
/// The share of a drag beyond the edge that the content follows.
constexpr double overscrollShare = 0.5;
constexpr double pointsPerWheelUnit = 0.5;
constexpr int minIndicatorLength = 24;

}  // namespace

ScrollView::ScrollView(QWidget* parent)
    : View(parent), content_(new View(this)), indicator_(new View(this, rgb(0x808080, 0.6))) {
    indicator_->setInteractive(false);
    indicator_->setCornerRadius(2);
    indicator_->hide();
    onPan(
        this, [this](const Pan& pan) { drag(pan); },
        [this](QPoint moved) { return scrolls(isHorizontal(moved) ? Qt::Horizontal : Qt::Vertical); });
}

void ScrollView::setContentSize(const QSize& size) {
    contentSize_ = size;
    // Named with its class so that an override is not run: ListView's calls this method and would
    // recurse.
    ScrollView::layoutSubviews();
}

void ScrollView::setContentInset(const QMargins& inset) {
    // Content at or beyond the old or the new top follows the top edge. An inset that grows from 0
    // to 54 moves offset 0 to -54, and one that shrinks again moves it back.
    const bool isAtTop = offset_.y() <= -inset_.top() || offset_.y() < -inset.top();
    inset_ = inset;
    if (isAtTop && !dragging_) {
        setContentOffset({clamped(offset_).x(), -inset.top()}, isVisible());
    } else {
        // A glide may still be heading for an edge that has just moved.
        glide_.stop();
        returnIntoRange(isVisible());
    }
}

void ScrollView::setContentOffset(const QPoint& offset, bool animated) {
    glideTo(offset, animated ? glideDuration : 0ms, false);
}

QRect ScrollView::offsetRange() const {
    const QPoint first(-inset_.left(), -inset_.top());
    // The corners are the first and last offsets, so the rectangle's size is one more than the
    // distance: 1000 of content in a view of 400 gives a bottom of 600 and a height of 601.
    // Content that fits has a single position.
    return {first, QPoint(std::max(first.x(), contentSize_.width() + inset_.right() - width()),
                          std::max(first.y(), contentSize_.height() + inset_.bottom() - height()))};
}

int ScrollView::currentPage() const {
    // Half a width is added to round to the nearest page: with a width of 300, offset 160 is page
    // 1.
    return width() > 0 ? (clamped(offset_).x() + width() / 2) / width() : 0;
}

bool ScrollView::scrolls(Qt::Orientation direction) const {
    const int positions = direction == Qt::Horizontal ? offsetRange().width() : offsetRange().height();
    return scrollEnabled_ && (positions > 1 || alwaysBounces_.testFlag(direction));
}

QPoint ScrollView::clamped(const QPoint& offset) const {
    const QRect range = offsetRange();
    return {std::clamp(offset.x(), range.left(), range.right()),
            std::clamp(offset.y(), range.top(), range.bottom())};
}

void ScrollView::returnIntoRange(bool animated) {
    if (!dragging_ && clamped(offset_) != offset_) {
        setContentOffset(clamped(offset_), animated);
    }
}

// The start of the drag and the running glide are shifted too, or their next step would undo this.
// No callback runs, so didScroll() can lead here without recursion.
void ScrollView::shiftOffset(const QPoint& delta) {
    offset_ += delta;
    offsetAtPanStart_ += delta;
    glideShift_ += delta;
    content_->move(-offset_);
}

void ScrollView::layoutSubviews() {
    content_->resize(contentSize_.expandedTo(size()));
    returnIntoRange(glide_.isRunning());
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    QPoint delta =
        event->pixelDelta().isNull() ? event->angleDelta() * pointsPerWheelUnit : event->pixelDelta();
    // Most mice have one wheel, which then also serves content that only moves sideways.
    if (!scrolls(Qt::Vertical) && !isHorizontal(delta)) {
        delta = delta.transposed();
    }
    if (delta.isNull() || !scrolls(isHorizontal(delta) ? Qt::Horizontal : Qt::Vertical)) {
        // An ignored event goes on to the parent, so an outer view can scroll instead.
        event->ignore();
    } else if (!paging_) {
        glideTo(clamped(offset_ - delta), 0ms, true);
    } else if (!glide_.isRunning()) {
        glideTo(clamped({(currentPage() + (delta.x() < 0 ? 1 : -1)) * width(), offset_.y()}), glideDuration,
                true);
    }
}

void ScrollView::drag(const Pan& pan) {
    const auto along = [this](QPointF vector) {
        return QPointF(scrolls(Qt::Horizontal) ? vector.x() : 0, scrolls(Qt::Vertical) ? vector.y() : 0);
    };
    switch (pan.phase) {
    case GesturePhase::began:
        glide_.stop();
        dragging_ = true;
        offsetAtPanStart_ = offset_;
        break;
    case GesturePhase::changed: {
        const QPoint wanted = offsetAtPanStart_ - along(pan.translation).toPoint();
        // Dragging 100 beyond the edge moves the content by 50.
        applyOffset(mix(clamped(wanted), wanted, overscrollShare), true);
        break;
    }
    case GesturePhase::ended:
        // Cleared first, since inset changes move nothing during a drag. didEndDragging() may
        // change the inset, and coast() must aim within the new range.
        dragging_ = false;
        didEndDragging();
        coast(along(pan.velocity));
        break;
    }
}

void ScrollView::coast(const QPointF& velocity) {
    QPoint target = offset_ - (velocity * throwSeconds).toPoint();
    if (paging_ && width() > 0) {
        // Paging goes at most one page from where the drag began, however fast it was.
        const int from = qRound(static_cast<double>(offsetAtPanStart_.x()) / width());
        target.setX(std::clamp(qRound(static_cast<double>(target.x()) / width()), from - 1, from + 1) *
                    width());
    }
    const bool springs = paging_ || clamped(target) != target;
    glideTo(clamped(target), springs ? glideDuration : target == offset_ ? 0ms : coastDuration, true);
}

void ScrollView::glideTo(const QPoint& offset, platform::Duration duration, bool byUser) {
    // The new glide starts from the current offset, which already contains earlier shifts.
    glideShift_ = {};
    const auto step = [this, from = offset_, offset, byUser](double progress) {
        applyOffset(mix(from, offset, progress) + glideShift_, byUser);
    };
    const auto done = [this, byUser] {
        if (byUser) {
            returnIntoRange(true);
            call(onScrollEnd);
        }
    };
    glide_.start(duration, step, done, QEasingCurve::OutCubic);
}

void ScrollView::applyOffset(const QPoint& offset, bool byUser) {
    // Unchanged offsets from the program stop here, while those from the user still count as a
    // scroll.
    if (std::exchange(offset_, offset) == offset && !byUser) {
        return;
    }
    content_->move(-offset);
    if (byUser) {
        flashIndicator();
    }
    didScroll(byUser);
    call(onScroll);
}

void ScrollView::flashIndicator() {
    const int travel = offsetRange().height() - 1;
    if (!indicatorEnabled_ || travel == 0) {
        return;
    }
    // A view of 400 with 600 of travel gets an indicator of 160, which at offset 300, without
    // insets, stands at 120.
    const int length = std::max(minIndicatorLength, height() * height() / (height() + travel));
    const double share = static_cast<double>(clamped(offset_).y() + inset_.top()) / travel;
    indicator_->setGeometry(width() - 6, qRound(share * (height() - length)), 3, length);
    indicator_->show();
    indicatorTimeout_.start(600ms, [this] { indicator_->hide(); });
}

}  // namespace ui
