// Load-more: the end of a list, which asks for the next page when it is scrolled into view or tapped.
// It asks for nothing while it is hidden. Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace ui {

class ActivityIndicator;
class Label;

class LoadMoreFooter : public View {
public:
    enum class State { idle, loading, noMoreData };

    /// `loadMore` runs, from the main queue, each time that loading begins.
    explicit LoadMoreFooter(std::function<void()> loadMore);

    State state() const { return state_; }
    void beginRefreshing();
    void endRefreshing();
    /// Says that the list is complete, and loads no more until resetNoMoreData().
    void endRefreshingWithNoMoreData() { setState(State::noMoreData); }
    void resetNoMoreData() { setState(State::idle); }

    void setVisible(bool visible) override;

    /// For the list. `changed` runs when the footer is hidden or shown.
    void attach(QWidget* parent, std::function<void()> changed);

protected:
    void layoutSubviews() override;

private:
    void setState(State state);

    std::function<void()> loadMore_;
    std::function<void()> visibilityChanged_;
    ActivityIndicator* wheel_;
    Label* label_;
    State state_ = State::idle;
};

}  // namespace ui
