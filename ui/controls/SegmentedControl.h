// A row of equally wide titles, one of which is selected. Main thread.
#pragma once

#include <functional>
#include <vector>

#include "ui/core/View.h"

namespace ui {

class Button;

class SegmentedControl : public View {
public:
    SegmentedControl(QWidget* parent, const QStringList& titles, const QFont& font = ui::font(14),
                     const QColor& tint = theme::accent);

    /// Only for the user's changes.
    std::function<void(int index)> onChange;

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

protected:
    void layoutSubviews() override;

private:
    std::vector<Button*> segments_;
    int selected_ = 0;
};

}  // namespace ui
