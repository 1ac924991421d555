// The base of the app's list cells, with a picture behind it for each of its two states. Main thread.
#pragma once

#include "ui/controls/ImageView.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXBaseCell : public ui::ListCell {
public:
    explicit KXBaseCell(QWidget* parent = nullptr);

    ui::ImageView* normalBg() const { return normalBg_; }
    /// Shows over the other while the cell is pressed.
    ui::ImageView* selectedBg() const { return selectedBg_; }

protected:
    void highlightChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::ImageView* normalBg_;
    ui::ImageView* selectedBg_;
};

}  // namespace kx
