#include "ui/lists/ListCell.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/core/Calls.h"
#include "ui/lists/ListView.h"

namespace ui {
namespace {

constexpr int actionWidth = 72;
constexpr std::chrono::milliseconds slideDuration{200};
constexpr double throwSeconds = 0.1;

}  // namespace

ListCell::ListCell(QWidget* parent) : View(parent) {
    hide();
    onPan(
        this, [this](const Pan& pan) { swipe(pan); },
        [this](QPoint moved) {
            return !actions_.empty() && isHorizontal(moved) && (moved.x() < 0 || areActionsShown());
        });
}

void ListCell::setSwipeActions(const std::vector<SwipeAction>& actions) {
    slide_.stop();
    setSwipeOffset(0);
    actions_ = actions;
}

int ListCell::actionsWidth() const {
    return actionWidth * static_cast<int>(actions_.size());
}

void ListCell::swipe(const Pan& pan) {
    switch (pan.phase) {
    case GesturePhase::began:
        if (auto* list = enclosing<ListView>(this)) {
            list->hideSwipeActions();
        }
        slide_.stop();
        offsetAtPanStart_ = swipeOffset_;
        break;
    case GesturePhase::changed:
        setSwipeOffset(std::clamp(offsetAtPanStart_ - pan.translation.x(), 0, actionsWidth()));
        break;
    case GesturePhase::ended:
        slideTo(swipeOffset_ - pan.velocity.x() * throwSeconds > actionsWidth() / 2.0 ? actionsWidth() : 0);
        break;
    }
}

void ListCell::slideTo(int offset) {
    slide_.start(slideDuration, [this, from = swipeOffset_, offset](double progress) {
        setSwipeOffset(mix(from, offset, progress));
    });
}

void ListCell::setSwipeOffset(int offset) {
    swipeOffset_ = offset;
    move(-offset, y());
    if (offset == 0) {
        if (const QPointer<View> bar = std::exchange(actionBar_, nullptr)) {
            bar->remove();
        }
        return;
    }
    if (!actionBar_) {
        actionBar_ = new View(parentWidget());
        int left = actionsWidth();
        for (const SwipeAction& action : actions_) {
            auto* button = new Button(actionBar_, action.title, ui::font(15));
            button->setBackgroundColor(action.color);
            button->setGeometry(left -= actionWidth, 0, actionWidth, height());
            button->onClick = guarded(this, [this, run = action.run] {
                hideActions();
                call(run);
            });
        }
        actionBar_->show();
    }
    actionBar_->setGeometry(width() - offset, y(), actionsWidth(), height());
}

void ListCell::hideEvent(QHideEvent*) {
    slide_.stop();
    setSwipeOffset(0);
    setHighlighted(false);
}

void ListCell::mousePressEvent(QMouseEvent*) {
    const auto* list = enclosing<ListView>(this);
    setHighlighted(list && list->onSelect);
}

void ListCell::mouseReleaseEvent(QMouseEvent*) {
    setHighlighted(false);
}

void ListCell::setHighlighted(bool highlighted) {
    if (std::exchange(highlighted_, highlighted) != highlighted) {
        highlightChanged();
        update();
    }
}

void ListCell::paint(QPainter& painter) {
    if (highlighted_) {
        painter.fillRect(rect(), highlightColor_);
    }
}

}  // namespace ui
