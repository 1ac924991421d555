// A row of the ad settings: a title, the present value and an arrow. Main thread.
#pragma once

#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class AdManagerCell : public ui::ListCell {
public:
    AdManagerCell(const QString& title, const QString& value);

protected:
    void layoutSubviews() override;

private:
    ui::Label* leftLabel_;
    ui::View* rightIcon_;
    ui::Label* maxRightLabel_;
};

}  // namespace kx
