/*
 * Builds a tinted strip with one Button per title and keeps exactly one of them highlighted as
 * long as the index lies within the row. A click on an unselected segment goes through
 * setSelectedIndex and then reports onChange, while a call from the program takes the same path
 * without the report.
 */
#include "ui/controls/SegmentedControl.h"

#include "ui/controls/Button.h"
#include "ui/core/Calls.h"

namespace ui {
namespace {

constexpr int cornerRadius = 8;
constexpr int inset = 2;

}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent, const QStringList& titles, const QFont& font,
                                   const QColor& tint)
    : View(parent, rgb(0x787880, 0.14)) {
    setCornerRadius(cornerRadius);
    for (int index = 0; index < titles.size(); ++index) {
        auto* segment = new Button(this, titles[index], font, tint);
        segment->setCornerRadius(cornerRadius - inset);
        segment->setTitleColor(Qt::white, Button::State::selected);
        segment->setBackgroundColor(tint, Button::State::selected);
        segment->onClick = [this, index] {
            if (index != selected_) {
                setSelectedIndex(index);
                call(onChange, index);
            }
        };
        segments_.push_back(segment);
    }
    setSelectedIndex(0);
}

void SegmentedControl::setSelectedIndex(int index) {
    selected_ = index;
    for (int i = 0; i < std::ssize(segments_); ++i) {
        segments_[i]->setSelected(i == index);
    }
}

void SegmentedControl::layoutSubviews() {
    const int count = static_cast<int>(segments_.size());
    for (int i = 0; i < count; ++i) {
        // Both edges are rounded from the full width, so no pixels are lost: 100 pixels in three
        // give edges 0, 33, 66 and 100, less the inset on each side.
        const int left = width() * i / count;
        segments_[i]->setGeometry(left + inset, inset, width() * (i + 1) / count - left - 2 * inset,
                                  height() - 2 * inset);
    }
}

}  // namespace ui
