// A row of the chat list: one message in a dark bubble. Main thread.
#pragma once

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
    MPMessageCell(QWidget* parent, std::shared_ptr<const MPMessage> messageData);

    ui::WeakDelegate<MPMessageCellDelegate> delegate;

    const MPMessage& messageData() const { return *messageData_; }

    /// Cuts `view` to the shape of `image`, stretched over it.
    static void makeMaskView(QWidget* view, const QPixmap& image);

private:
    void contentTap();
    void contentLongTap();

    std::shared_ptr<const MPMessage> messageData_;
};

}  // namespace kx
