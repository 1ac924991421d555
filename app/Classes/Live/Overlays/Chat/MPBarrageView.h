// The chat over a room's picture: the latest lines along the bottom, and the gift banners above them.
// A long press on a viewer's line offers to mute the viewer or to make them an administrator. Main thread.
//
// A busy room sends far more lines than a screen can show. The list counts and trims each one as it comes,
// but takes them in at most once a frame, and a line is composed and laid out only when it is about to be
// seen, so that the lines that a trim drops before they are painted cost next to nothing. Once lines keep
// coming faster than anyone reads, the list takes them in every tenth of a second and jumps to the newest
// rather than gliding, so that rows that a glide would pass for a frame or two are never made at all.
//
// What the first lines would otherwise make all in one turn, the emoji catalogue, the fonts and the
// pictures, is made beforehand, a piece a turn, from the turns after the list is built.
#pragma once

#include <QJsonObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"
#include "platform/core/Timer.h"
#include "ui/core/Animation.h"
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

    int rowCount() const { return static_cast<int>(dataSource_.size() + arrivals_.size()) - leaving_; }

    /// Every picture that a line, a gift banner or a firework banner may show from the catalogues.
    static QStringList picturesOfLines();
    MPGiftEffectView* giftMaskView() const { return giftMaskView_; }

protected:
    void layoutSubviews() override;

private:
    struct Row {
        MessageType type;
        QJsonObject command;
        int lineWidth;
        std::shared_ptr<const MPMessage> message;  ///< Made when the row is first measured.
        MPMessageCell* cell = nullptr;             ///< While the row is in sight.
        /// Drawn by the row's first cell, and shown by the cells made for it again while the pictures of the
        /// rows out of sight are within their bound.
        std::shared_ptr<MPMessageCell::Drawing> drawing;

        const std::shared_ptr<const MPMessage>& madeMessage();
    };

    void cellContentDidTap(MPMessageCell* cell) override;
    void cellContentDidLongTap(MPMessageCell* cell) override;

    void setUpTable();
    void prepareForLines();
    void prepareNext();
    void appendMessage(Row row);
    void scheduleRefresh();
    /// Counts a line into the pace of the last second.
    void countArrival(platform::TimePoint now);
    /// Whether lines have been coming, for a while, faster than a viewer reads them.
    bool isBusy(platform::TimePoint now) const;
    void takeInOnceDueOrQuiet();
    enum class Scroll { animatedUnlessTrimmed, atOnce, none };
    /// Takes the arrivals into the list, and then scrolls to the newest.
    void refresh(Scroll scroll = Scroll::animatedUnlessTrimmed);
    void releaseCellsOutOfSight();
    int lineWidth() const;

    MPGradientMaskView* headerMaskView_;
    ui::ListView* chatTableView_;
    MPGiftEffectView* giftMaskView_;
    std::deque<Row> dataSource_;  ///< What the list shows, oldest first.
    std::deque<Row> arrivals_;    ///< Since the last refresh.
    int leaving_ = 0;             ///< Of the first rows shown, those that have been trimmed since.
    bool trimmedSinceRefresh_ = false;
    platform::TimePoint lastRefresh_;
    /// Lines that came in each tenth of the last second, by the tenth's number modulo the array's size.
    std::array<int, 10> arrivalsBySlot_{};
    std::int64_t lastSlot_ = 0;
    platform::TimePoint lastArrival_;
    std::optional<int> linesRight_;
    int coveredTop_ = 0;
    platform::Timer refresh_;
    /// Waits for the next frame, as a transition that a test may skip.
    ui::Animation nextFrame_{ui::Animation::Kind::transition};
    platform::Timer testTimer_;
    std::deque<std::function<void()>> preparations_;  ///< One a turn.
    platform::Timer prepare_;
};

}  // namespace kx
