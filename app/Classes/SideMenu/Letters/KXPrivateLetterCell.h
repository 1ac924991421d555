// A mailbox's row: the other party, the title, the date, and marks for unread and refused. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXPrivateLetter.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXPrivateLetterCell : public ui::ListCell {
public:
    KXPrivateLetterCell();

    const KXPrivateLetter& model() const { return model_; }
    void setModel(const KXPrivateLetter& model);

protected:
    void layoutSubviews() override;

private:
    KXPrivateLetter model_;
    ui::ImageView* avatarImgView_;
    ui::Label* userLabel_;
    ui::Label* titleLabel_;
    ui::Label* timeLabel_;
    ui::Label* refuseView_;
    ui::View* redPoint_;
};

}  // namespace kx
