// The overlays of a live room without its video, fed by the chat client. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Classes/Live/Overlays/Like/MPLikeView.h"
#include "app/Classes/Live/Overlays/Room/MPOnlineView.h"
#include "app/Classes/Live/Overlays/Room/MPUserHeaderView.h"
#include "app/Network/Barrage/KXBarrageDelegate.h"
#include "ui/pages/Page.h"

namespace test {

// Passes the chat client's callbacks on to the overlays: lines, gifts, welcomes and notices go to
// the chat view, each with its MessageType, while likes and the online count go to views of their
// own. The callbacks do not touch the header.
class OverlayRoom : public ui::Page, public kx::KXBarrageDelegate {
public:
    /// Becomes the chat client's delegate.
    OverlayRoom();

    // The constructor sets these pointers once, and the callbacks use them without a null check.
    kx::MPBarrageView* const chat;
    kx::MPUserHeaderView* const header;
    kx::MPOnlineView* const online;
    kx::MPLikeView* const likes;
    // Also reached through chat->fireworkTip, which points to the same object.
    kx::MPFireworkTip* const fireworks;

private:
    using Command = const QJsonObject&;

    void didLoginBarrageServer(Command answer) override {
        chat->addMessage(answer, kx::MessageType::greeting);
    }
    // The unnamed arguments are not needed, as the chat view gets the whole command and its type.
    void didRecivedBarrage(Command line, const QString&, const QColor&) override {
        chat->addMessage(line, kx::MessageType::chat);
    }
    void didRecivedGift(Command gift, const QString&) override {
        chat->addMessage(gift, kx::MessageType::gift);
    }
    void didRecivedWelcome(Command welcome, const QString&) override {
        chat->addMessage(welcome, kx::MessageType::welcome);
    }
    void didRecivedBlockUserNotify(Command notice) override {
        chat->addMessage(notice, kx::MessageType::muteNotice);
    }
    void didRecivedLike(Command batch) override { likes->recvData(batch); }
    void didRecivedCntChange(qint64 count) override { online->setOnline(count); }
    void didRecivedFirework(Command command) override;
};

}  // namespace test
