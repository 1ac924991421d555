// The chat over a room's picture: the latest lines along the bottom, and the gift banners above them.
// A long press on a viewer's line offers to mute the viewer or to make them an administrator. Main thread.
#pragma once

#include <QJsonObject>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>

#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"
#include "platform/core/Timer.h"
#include "ui/core/View.h"

namespace ui {
class ListView;
}

namespace kx {

class MPGiftEffectView;
class MPGradientMaskView;

class MPBarrageView : public ui::View, public MPMessageCellDelegate {
public:
    /// A tap on a tip with this text reconnects the chat.
    static constexpr auto reconnectTip = "您的账号在其他地方登录, 点击重连";

    explicit MPBarrageView(QWidget* parent, const QRect& frame = {});

    /// The countdown badge that this view feeds.
    QPointer<MPFireworkTip> fireworkTip;

    /// A gift also gets a banner.
    void addMessage(const QJsonObject& message, MessageType type);
    /// An absent text or an invalid colour adds nothing.
    void addMessageTip(const QString& text, const QColor& color);

    /// For "firebro".
    void addFireworks(const QJsonObject& command);
    /// For "Level.FwList".
    void explodeFirework(const QJsonObject& command);
    /// For "Level.FwGet": a host is shown no award.
    void getFireworkAward(const QJsonObject& /*command*/) {}
    /// Hides the badge.
    void showWaitFireworkTip();
    void stopFireWorkTimer();

    /// When the live has ended: nothing is added or scrolled by itself any more.
    void destroy();

    /// Lines end left of that x, in this view's points, so that what lies over the list there leaves them
    /// readable; none for their usual width. The lines shown so far are laid out again.
    void keepLinesLeftOf(std::optional<int> x);

    /// The height at this view's top that the room's header lies over: the gift banners keep below it.
    void keepGiftsBelow(int coveredTop);

    /// Floods the list with numbered tips, to try it under load.
    void startTestTimer();
    void stopTimer();

    int rowCount() const { return static_cast<int>(dataSource_.size()); }
    MPGiftEffectView* giftMaskView() const { return giftMaskView_; }

protected:
    void layoutSubviews() override;

private:
    struct Row {
        std::shared_ptr<const MPMessage> message;
        MPMessageCell* cell = nullptr;  ///< Made when the row first comes into sight.
    };

    void cellContentDidTap(MPMessageCell* cell) override;
    void cellContentDidLongTap(MPMessageCell* cell) override;

    void setUpTable();
    void appendMessage(std::shared_ptr<const MPMessage> message);
    int lineWidth() const;

    MPGradientMaskView* headerMaskView_;
    ui::ListView* chatTableView_;
    MPGiftEffectView* giftMaskView_;
    std::deque<Row> dataSource_;  ///< Oldest first.
    std::optional<int> linesRight_;
    int coveredTop_ = 0;
    platform::Timer scrollToEnd_;
    platform::Timer testTimer_;
};

}  // namespace kx
