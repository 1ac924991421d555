/*
 * Shows the room's cover as a tappable picture above a centred title field. A tap on the cover
 * ends editing and is passed to the weak delegate, which does the actual choosing; the new picture
 * comes back through setCoverImage. The title is read straight from the field, and checkTitle
 * guards both the return key and the start of a live.
 */
#include "app/Classes/Live/Controllers/LiveSetting/LiveTitleCell.h"

#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/controls/TextField.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"

namespace kx {
namespace {

constexpr int coverSide = 90;
constexpr int stripHeight = 22;

}  // namespace

LiveTitleCell::LiveTitleCell(QWidget* parent)
    : KXBaseCell(parent),
      uploadCoverBtn_(new ui::ImageView(this, {}, ui::ContentMode::aspectFill)),
      editCoverLabel_(labelWithText(uploadCoverBtn_, "编辑封面", 15, Qt::white, Qt::AlignHCenter)),
      roomTitle_(new ui::TextField(this, "请输入直播标题", ui::font(18))) {
    setHighlightColor(Qt::transparent);
    uploadCoverBtn_->setObjectName("cover");
    ui::layer(uploadCoverBtn_).setClipRadius(6);
    ui::onTap(uploadCoverBtn_, [this] { showUploadActionSheet(); });

    editCoverLabel_->setBackgroundColor(ui::rgb(0x000000, 0.3));
    // Lies along the cover's lower edge: 90 - 22 puts its top at 68.
    editCoverLabel_->setGeometry(0, coverSide - stripHeight, coverSide, stripHeight);
    editCoverLabel_->hide();

    roomTitle_->setTextColor(Qt::white);
    roomTitle_->setPlaceholderColor({120, 120, 120});
    roomTitle_->setAlignment(Qt::AlignHCenter);
    roomTitle_->setClearButtonEnabled(true);
    // Editing ends even when the title is empty; the alert is the only consequence.
    roomTitle_->onReturn = [this] {
        checkTitle();
        ui::endEditing(this);
    };
}

void LiveTitleCell::setCoverImage(const QPixmap& image) {
    uploadCoverBtn_->setImage(image);
    editCoverLabel_->show();
}

bool LiveTitleCell::checkTitle() const {
    // Only an empty text fails; a title of spaces passes.
    if (roomTitle_->text().isEmpty()) {
        CommonFunc::showAlert("标题不能为空");
        return false;
    }
    return true;
}

void LiveTitleCell::layoutSubviews() {
    // In a cell 150 high the cover takes 5 to 95 and the title about 105 to 145.
    uploadCoverBtn_->setGeometry((width() - coverSide) / 2, 5, coverSide, coverSide);
    roomTitle_->setGeometry(0, bottom(uploadCoverBtn_) + 10, width(), 40);
}

void LiveTitleCell::showUploadActionSheet() {
    ui::endEditing(this);
    if (delegate) {
        delegate->didUploadBtnClicked();
    }
}

}  // namespace kx
