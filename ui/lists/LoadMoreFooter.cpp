/*
 * A footer with three states, in which a tap and the list's scrolling both start loading through
 * beginRefreshing(). Only idle can turn into loading, so one load runs at a time until its owner
 * ends it.
 */
#include "ui/lists/LoadMoreFooter.h"

#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

LoadMoreFooter::LoadMoreFooter(std::function<void()> loadMore)
    : loadMore_(std::move(loadMore)),
      wheel_(new ActivityIndicator(this)),
      label_(new Label(this, {}, ui::font(13), theme::secondaryText, Qt::AlignHCenter)) {
    resize(0, theme::barHeight);
    setState(State::idle);
    onTap(this, [this] { beginRefreshing(); });
}

void LoadMoreFooter::attach(QWidget* parent, std::function<void()> changed) {
    // Read before setParent(), which hides the widget. A new widget counts as hidden too, so only
    // an explicit hide is carried over.
    const bool hidden = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    setParent(parent);
    visibilityChanged_ = std::move(changed);
    setVisible(!hidden);
}

void LoadMoreFooter::setVisible(bool visible) {
    View::setVisible(visible);
    call(visibilityChanged_);
}

void LoadMoreFooter::beginRefreshing() {
    if (state_ == State::idle && !isHidden()) {
        setState(State::loading);
        post(this, loadMore_);
    }
}

void LoadMoreFooter::endRefreshing() {
    // A late call after the end of the data was announced changes nothing.
    if (state_ == State::loading) {
        setState(State::idle);
    }
}

void LoadMoreFooter::setState(State state) {
    state_ = state;
    wheel_->setVisible(state == State::loading);
    label_->setText(state == State::idle      ? "点击或上拉加载更多"
                    : state == State::loading ? "正在加载…"
                                              : "已经全部加载完毕");
}

void LoadMoreFooter::layoutSubviews() {
    label_->setGeometry(rect());
    wheel_->setCenter({width() / 2 - 52, height() / 2});
}

}  // namespace ui
