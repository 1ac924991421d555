// One row of a ListView. Its size is set by the list, so children are best placed in layoutSubviews().
// Main thread.
#pragma once

#include <QPointer>
#include <vector>

#include "ui/core/Animation.h"
#include "ui/core/Gestures.h"
#include "ui/core/View.h"

namespace ui {

class Button;

struct SwipeAction {
    QString title;
    QColor color;
    std::function<void()> run;
};

class ListCell : public View {
public:
    explicit ListCell(QWidget* parent = nullptr);

    /// The tint while the row is pressed, in a list that has onSelect. Transparent for none.
    void setHighlightColor(const QColor& color) { highlightColor_ = color; }
    bool isHighlighted() const { return highlighted_; }

    /// Buttons that a drag to the left uncovers, from the right edge inwards. A click on one closes them.
    void setSwipeActions(const std::vector<SwipeAction>& actions);
    bool areActionsShown() const { return swipeOffset_ > 0; }
    void hideActions() { slideTo(0); }

protected:
    virtual void highlightChanged() {}

    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHighlighted(bool highlighted);
    void swipe(const Pan& pan);
    void slideTo(int offset);
    void setSwipeOffset(int offset);
    int actionsWidth() const;

    QColor highlightColor_ = theme::highlight;
    bool highlighted_ = false;
    std::vector<SwipeAction> actions_;
    QPointer<View> actionBar_;  ///< Beside the cell, which would clip it.
    int swipeOffset_ = 0;
    int offsetAtPanStart_ = 0;
    Animation slide_{Animation::Kind::transition};
};

}  // namespace ui
