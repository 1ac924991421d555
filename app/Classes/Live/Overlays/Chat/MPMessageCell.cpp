#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"

#include <QBitmap>

#include "ui/controls/RichLabel.h"
#include "ui/core/Gestures.h"
#include "ui/core/Theme.h"

namespace kx {

MPMessageCell::MPMessageCell(QWidget* parent, std::shared_ptr<const MPMessage> messageData)
    : ListCell(parent), messageData_(std::move(messageData)) {
    auto* backView = new ui::View(this, ui::rgb(0x2D2D2D, 0.5));
    backView->setCornerRadius(4);
    backView->setGeometry(messageData_->cellFrame());

    auto* message = new ui::RichLabel(backView);
    message->setText(messageData_->text(), messageData_->textLayout());
    message->setGeometry(messageData_->contentFrame());

    ui::onTap(this, [this] { contentTap(); });
    ui::onLongPress(this, [this] { contentLongTap(); });
}

void MPMessageCell::makeMaskView(QWidget* view, const QPixmap& image) {
    view->setMask(image.scaled(view->size()).mask());
}

void MPMessageCell::contentTap() {
    if (delegate && messageData_->type() == MessageType::tip) {
        delegate->cellContentDidTap(this);
    }
}

void MPMessageCell::contentLongTap() {
    if (delegate && messageData_->type() == MessageType::chat) {
        delegate->cellContentDidLongTap(this);
    }
}

}  // namespace kx
