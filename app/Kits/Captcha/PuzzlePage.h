// A picture with a gap, and a slider that moves the missing piece. Main thread.
#pragma once

#include <functional>

#include "ui/pages/Page.h"

namespace ui {
class ImageView;
class Label;
struct Pan;
}  // namespace ui

namespace kx {

class PuzzlePage : public ui::Page {
public:
    static constexpr QSize contentSize{292, 240};

    PuzzlePage();

    /// With the piece's distance from the picture's left edge. The slider is locked until showPuzzle().
    std::function<void(int position)> onRelease;

    void showPuzzle(int gapPosition, const QString& hint);

private:
    void drag(const ui::Pan& pan);
    void slideTo(int position);

    ui::ImageView* scene_;
    ui::View* gap_;
    ui::ImageView* piece_;
    ui::Label* hint_;
    ui::ImageView* knob_;
};

}  // namespace kx
