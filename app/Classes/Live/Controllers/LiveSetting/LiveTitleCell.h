// The room's cover over its title, both of which the host can change. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseCell.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class TextField;
}

namespace kx {

class LiveTitleCellDelegate {
public:
    virtual ~LiveTitleCellDelegate() = default;
    virtual void didUploadBtnClicked() {}
};

class LiveTitleCell : public KXBaseCell {
public:
    static constexpr int cellHeight = 150;

    explicit LiveTitleCell(QWidget* parent);

    ui::WeakDelegate<LiveTitleCellDelegate> delegate;

    ui::TextField* roomTitle() const { return roomTitle_; }
    ui::ImageView* uploadCoverBtn() const { return uploadCoverBtn_; }
    /// Also shows the strip "编辑封面".
    void setCoverImage(const QPixmap& image);
    /// Whether there is a title; if not, it says so.
    bool checkTitle() const;

protected:
    void layoutSubviews() override;

private:
    void showUploadActionSheet();

    ui::ImageView* uploadCoverBtn_;
    ui::View* editCoverLabel_;
    ui::TextField* roomTitle_;
};

}  // namespace kx
