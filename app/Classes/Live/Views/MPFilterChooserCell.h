// One filter in the chooser: its preview picture over its name. Main thread.
#pragma once

#include <memory>

#include "ui/core/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class ImageFilter;

class MPFilterChooserCell : public ui::View {
public:
    enum class State { normal = 0, selected = 4 };

    MPFilterChooserCell(QWidget* parent, const QRect& frame);

    const std::shared_ptr<ImageFilter>& getFilter() const { return filter_; }
    void setFilter(std::shared_ptr<ImageFilter> filter);
    void setState(State state);

private:
    std::shared_ptr<ImageFilter> filter_;
    ui::ImageView* previewView_;
    ui::Label* titleLabel_;
};

}  // namespace kx
