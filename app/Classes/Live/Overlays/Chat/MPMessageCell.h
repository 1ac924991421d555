// A row of the chat list: one message in a dark bubble. Main thread.
//
// A busy room shows a few dozen new rows a second, each through the list's fade on every paint. The bubble,
// the text and its badges are composed as widgets once for a row, drawn into one picture at the screen's
// pixel ratio and let go: the cell paints that picture, and a cell made again for a row scrolled back to
// shows the row's picture without composing anything. A bubble larger than its window is composed and drawn
// on each paint instead, within the part that shows, rather than kept whole.
//
// The list fades out at its top: a row that lies there fades its own picture, so that a paint of the list
// copies the pictures of the other rows as they are rather than drawing the whole list again to fade it.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "ui/core/WeakDelegate.h"
#include "ui/lists/ListCell.h"

namespace kx {

class MPMessageCell;

class MPMessageCellDelegate {
public:
    virtual ~MPMessageCellDelegate() = default;

    /// Only for a tip.
    virtual void cellContentDidTap(MPMessageCell* /*cell*/) {}
    /// Only for a chat message.
    virtual void cellContentDidLongTap(MPMessageCell* /*cell*/) {}
};

class MPMessageCell : public ui::ListCell {
public:
    /// How a row looks, kept by the row for the cells made for it.
    struct Drawing {
        QPixmap picture;  ///< Null until drawn, and for a bubble larger than its window.
        /// The pictures' names and the badges' inscriptions, one a line, for a reader of the screen.
        QString pictureNames;
    };

    MPMessageCell(QWidget* parent, std::shared_ptr<const MPMessage> messageData,
                  std::shared_ptr<Drawing> drawing = std::make_shared<Drawing>());

    ui::WeakDelegate<MPMessageCellDelegate> delegate;

    const MPMessage& messageData() const { return *messageData_; }
    /// The bubble within the row.
    QRect bubbleFrame() const { return messageData_->cellFrame(); }

    /// Fades the row out over the top `length` points of `area`, one of its ancestors, as the list's
    /// content scrolls under it.
    void fadeAtTopOf(QWidget* area, double length);

    /// Cuts `view` to the shape of `image`, stretched over it.
    static void makeMaskView(QWidget* view, const QPixmap& image);

protected:
    void paint(QPainter& painter) override;

private:
    void contentTap();
    void contentLongTap();
    bool fitsWindow() const;
    /// The bubble with its text and badges, hidden under this cell until it is let go.
    std::unique_ptr<QWidget> composed();
    void draw();
    /// `part` of the composed bubble, in its coordinates.
    QPixmap drawn(QWidget& bubble, const QRect& part) const;
    /// A picture of the row drawn at `at`, faded where it lies within the top of the area.
    QPixmap faded(QPixmap picture, const QPoint& at) const;

    std::shared_ptr<const MPMessage> messageData_;
    std::shared_ptr<Drawing> drawing_;
    QPointer<QWidget> fadeArea_;
    double fadeLength_ = 0;
};

}  // namespace kx
