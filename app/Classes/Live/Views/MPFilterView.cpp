/*
 * Lays the filters out in a strip that scrolls sideways, flies their cells in from the right and
 * reports a tapped filter to the delegate. One index ties it together: it is a cell's place in
 * cells_, in the list of filters and on the strip, and the tap handlers capture it, so the cells
 * must keep the order in which they were made.
 */
#include "app/Classes/Live/Views/MPFilterView.h"

#include <utility>

#include "app/Classes/Live/Views/MPCameraConfig.h"
#include "app/Classes/Live/Views/MPFilterChooserCell.h"
#include "app/LiveKit/Filters/CameraFilters.h"
#include "ui/core/Animation.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/lists/ScrollView.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int cellWidth = 96;
constexpr int cellTop = 50;

QRect cellFrame(int index) {
    return {index * cellWidth, cellTop, cellWidth, MPCameraConfig::contentHeight};
}

/// One after the other, each a little too far and then back.
void flyIn(QWidget* cell, int index) {
    // Cell 3, whose place is x = 288, waits 150 ms, slides to 278 in 500 ms and settles at 288 in
    // another 200 ms.
    ui::after(cell, index * 50ms, [cell, place = cellFrame(index)] {
        ui::animateGeometry(cell, place.translated(-10, 0), 500ms,
                            [cell, place] { ui::animateGeometry(cell, place, 200ms); });
    });
}

}  // namespace

void MPFilterView::viewDidLoad() {
    setBackgroundColor(Qt::transparent);
    const std::vector<std::shared_ptr<ImageFilter>> filters = customFilters();
    const int contentWidth = static_cast<int>(filters.size()) * cellWidth;

    auto* strip = new ui::ScrollView(this);
    strip->resize(width(), MPCameraConfig::contentHeight);
    strip->setBackgroundColor(MPCameraConfig::bgColor);
    strip->setContentSize({contentWidth, strip->height()});
    strip->setContentInset({20, 0, 20, 0});
    strip->setContentOffset(strip->offsetRange().topLeft());
    strip->setAlwaysBounces(Qt::Horizontal);
    strip->setIndicatorEnabled(false);

    for (const auto& filter : filters) {
        const int index = static_cast<int>(cells_.size());
        // Starts a whole content width to the right of its place; for ten filters that is 960
        // pixels.
        auto* cell = new MPFilterChooserCell(strip->content(), cellFrame(index).translated(contentWidth, 0));
        cell->setFilter(filter);
        cell->setState(index == 0 ? MPFilterChooserCell::State::selected
                                  : MPFilterChooserCell::State::normal);
        ui::onTap(cell, [this, index] { select(index); });
        flyIn(cell, index);
        cells_.push_back(cell);
    }
}

void MPFilterView::select(int index) {
    // Stores the new index and compares the old one in one step. An empty optional equals no
    // index, so a first tap on cell 0 is still reported, while a repeated tap on the same cell is
    // not.
    if (std::exchange(currentSelectIndex_, index) == index) {
        return;
    }
    // Resets every cell, because the first is drawn as selected on load without being recorded in
    // currentSelectIndex_.
    for (MPFilterChooserCell* cell : cells_) {
        cell->setState(MPFilterChooserCell::State::normal);
    }
    cells_[index]->setState(MPFilterChooserCell::State::selected);
    if (delegate) {
        delegate->filterDidSelect(cells_[index]->getFilter(), index);
    }
}

}  // namespace kx
