// A list cell with a title and two or three radio buttons. It tells nobody of a click: its owner keeps it
// and reads checkBoxType(). Main thread.
#pragma once

#include <array>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class SettingCheckBoxGroup : public ui::ListCell {
public:
    explicit SettingCheckBoxGroup(QWidget* parent = nullptr);

    static constexpr int getCellHeight() { return 70; }

    ui::Label* titleLabel() const { return titleLabel_; }

    /// The third button's title changes only when there are exactly three.
    void setOptionWithTitles(const QStringList& titles);
    bool isTwoOption() const { return buttons_.back()->isHidden(); }
    void setIsTwoOption(bool twoOptions) { buttons_.back()->setHidden(twoOptions); }

    /// 1 at first. Anything but 0 and 1 selects the third button.
    qint64 checkBoxType() const { return checkBoxType_; }
    void setCheckBoxType(qint64 type);

private:
    ui::Label* titleLabel_;
    std::array<ui::Button*, 3> buttons_{};
    qint64 checkBoxType_ = 0;
};

}  // namespace kx
