// The camera room's link-mic button, with a badge that counts the applicants. Main thread.
#pragma once

#include "ui/controls/Button.h"

namespace ui {
class Label;
}

namespace kx {

class MPLinkMicBtn : public ui::Button {
public:
    /// Off, with no applicants.
    explicit MPLinkMicBtn(QWidget* parent);

    bool linkMicEnabled() const { return linkMicEnabled_; }
    /// Picks the "on" pictures or the plain ones.
    void setLinkMicEnabled(bool enabled);

    qint64 applyUserNum() const { return applyUserNum_; }
    /// 0 or less hides the badge.
    void setApplyUserNum(qint64 count);

    ui::Label* applyUserLabel() const { return applyUserLabel_; }

protected:
    void layoutSubviews() override;

private:
    bool linkMicEnabled_ = false;
    qint64 applyUserNum_ = 0;
    ui::Label* applyUserLabel_;
};

}  // namespace kx
