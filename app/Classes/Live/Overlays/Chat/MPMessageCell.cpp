#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include "ui/controls/RichLabel.h"
#include "ui/core/Gestures.h"
#include "ui/core/Theme.h"

namespace kx {
namespace {

constexpr QColor bubbleColor = ui::rgb(0x2D2D2D, 0.5);
constexpr double bubbleCornerRadius = 4;

/// Drawn once for its size: a round shape is filled span by span, and every row in sight is painted again on
/// each frame of the list's scroll. A bubble larger than its window is filled on each paint instead, within
/// the part that shows, rather than kept whole.
class Bubble : public ui::View {
public:
    using View::View;

protected:
    void paint(QPainter& painter) override {
        const QSize windowSize = window()->size();
        if (width() > windowSize.width() || height() > windowSize.height()) {
            picture_ = {};
            fill(painter);
            return;
        }
        if (picture_.deviceIndependentSize() != QSizeF(size()) ||
            picture_.devicePixelRatio() != devicePixelRatioF()) {
            picture_ = drawn();
        }
        painter.drawPixmap(0, 0, picture_);
    }

private:
    void fill(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ui::roundedPath(rect(), bubbleCornerRadius), bubbleColor);
    }

    QPixmap drawn() const {
        QPixmap picture(size() * devicePixelRatioF());
        picture.setDevicePixelRatio(devicePixelRatioF());
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        fill(painter);
        return picture;
    }

    QPixmap picture_;
};

}  // namespace

MPMessageCell::MPMessageCell(QWidget* parent, std::shared_ptr<const MPMessage> messageData)
    : ListCell(parent), messageData_(std::move(messageData)) {
    auto* backView = new Bubble(this);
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
