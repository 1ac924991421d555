// Pull-to-refresh: what shows above a list that is dragged down. Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace ui {

class ActivityIndicator;
class ImageView;
class Label;
class ScrollView;

class RefreshHeader : public View {
public:
    /// `refresh` runs, from the main queue, each time that refreshing begins.
    explicit RefreshHeader(std::function<void()> refresh);

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();

    // For the list.
    void attach(ScrollView* list);
    void follow();
    void letGo();

private:
    int pulledDistance() const;
    void setRefreshing(bool refreshing);

    std::function<void()> refresh_;
    ScrollView* list_ = nullptr;
    ImageView* arrow_;
    ActivityIndicator* wheel_;
    Label* label_;
    bool refreshing_ = false;
};

}  // namespace ui
