// A window onto content() that moves with a drag or the wheel, coasts and springs back. Main thread.
#pragma once

#include "ui/core/Animation.h"
#include "ui/core/Gestures.h"
#include "ui/core/View.h"

namespace ui {

class ScrollView : public View {
public:
    explicit ScrollView(QWidget* parent);

    /// After every change of the offset.
    std::function<void()> onScroll;
    /// When the content has come to rest after the user moved it.
    std::function<void()> onScrollEnd;

    /// The parent for all that scrolls.
    View* content() const { return content_; }
    QSize contentSize() const { return contentSize_; }
    void setContentSize(const QSize& size);

    /// Room around the content that can be scrolled into view.
    QMargins contentInset() const { return inset_; }
    void setContentInset(const QMargins& inset);

    /// The point of the content at the top left corner. It is taken as given, even out of range.
    QPoint contentOffset() const { return offset_; }
    void setContentOffset(const QPoint& offset, bool animated = false);
    /// The offsets at which the content can rest.
    QRect offsetRange() const;

    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    /// Lets content that fits be dragged in these directions all the same.
    void setAlwaysBounces(Qt::Orientations directions) { alwaysBounces_ = directions; }
    void setIndicatorEnabled(bool enabled) { indicatorEnabled_ = enabled; }
    /// Rests only at multiples of the view's width.
    void setPagingEnabled(bool enabled) { paging_ = enabled; }
    int currentPage() const;

protected:
    virtual void didScroll(bool /*byUser*/) {}
    virtual void didEndDragging() {}

    /// Springs back if the offset is out of range.
    void returnIntoRange(bool animated);
    /// Moves the offset with the content, so that nothing moves on the screen: for content that has grown
    /// or shrunk above what is in sight. A drag or a glide under way goes on from the new place.
    void shiftOffset(const QPoint& delta);

    void layoutSubviews() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool scrolls(Qt::Orientation direction) const;
    QPoint clamped(const QPoint& offset) const;
    void drag(const Pan& pan);
    void coast(const QPointF& velocity);
    void glideTo(const QPoint& offset, platform::Duration duration, bool byUser);
    void applyOffset(const QPoint& offset, bool byUser);
    void flashIndicator();

    View* content_;
    View* indicator_;
    QSize contentSize_{0, 0};
    QMargins inset_;
    QPoint offset_;
    QPoint offsetAtPanStart_;
    QPoint glideShift_;  ///< Added to the running glide since it began.
    Qt::Orientations alwaysBounces_;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    bool indicatorEnabled_ = true;
    bool dragging_ = false;
    Animation glide_{Animation::Kind::transition};
    platform::Timer indicatorTimeout_;
};

}  // namespace ui
