#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/Classes/Live/Overlays/Chat/MPGradientMaskView.h"
#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftEffectView.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Model/Mapper.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "ui/lists/ListView.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/pages/Window.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int leftMargin = 5;
constexpr int listHeight = 180;
constexpr int listTopInset = 20;
/// Over which the lines fade out at the list's top, in points.
constexpr double topFadeHeight = 20;
constexpr int giftAreaHeight = 120;
constexpr int giftAreaGap = 10;
/// What a line leaves free of the screen's width.
constexpr int widthBesideLines = 140;

constexpr int rowsBeforeTrim = 50;
constexpr int rowsTrimmed = 25;
/// What the pictures of the rows out of sight may take, at most: all the rows of one line each at the usual
/// pixel ratio, and a few of those of the most that a line may take.
constexpr qsizetype keptPicturesMaxBytes = 2 << 20;

/// The pace of the lines is counted in slots of this length, over the last second.
constexpr auto paceSlotMs = 100ms;
/// Lines come faster than anyone reads them when more than this many came in the last second, in at least
/// half of its slots: a burst of lines that comes at once, or a pace of a line a frame for a moment, still
/// glides in line by line. The list's own load feed, 20 lines a second, glides too.
constexpr int busyLinesPerSecond = 25;
constexpr int busySlots = 5;
/// How often a busy list takes its lines in.
constexpr auto busyRefreshIntervalMs = 100ms;

constexpr QColor systemNoticeColor(204, 153, 255);
constexpr auto systemNotice = "系统消息:"
                              "我们提倡绿色文明直播，封面和直播内容含色情、暴力血腥、消极反动以及其他国家明令"
                              "禁止内容等都将会被封停账号，超管24小时在线巡查哦！";

/// In the order of the sheet's buttons. The server knows the two mutes by these values.
enum class Moderation { makeAdministrator = 0, muteToday = 1, muteForGood = 2 };
constexpr int roomAdministrator = 10;

void moderate(const QJsonObject& line, Moderation action) {
    if (isEmpty(line["fromuid"])) {
        return;
    }
    BarrageTool& chat = BarrageTool::sharedBarrageTool();
    if (action == Moderation::makeAdministrator) {
        chat.sendJson({{"cmdid", "setadminreqbyuid"},
                       {"uid", line["fromuid"]},
                       {"type", roomAdministrator},
                       {"action", 1}});
        return;
    }
    const auto field = [&line](const char* key) { return line.contains(key) ? line[key] : QJsonValue(""); };
    // Here, unlike when a mute is lifted, the server expects "action" as text.
    chat.sendJson({{"cmdid", "blockuser"},
                   {"type", static_cast<int>(action)},
                   {"action", "1"},
                   {"msg", field("content")},
                   {"uid", field("fromuid")},
                   {"ip", field("ip")},
                   {"name", field("fromname")}});
}

}  // namespace

MPBarrageView::MPBarrageView(QWidget* parent, const QRect& frame)
    : View(parent),
      headerMaskView_(new MPGradientMaskView(this)),
      chatTableView_(new ui::ListView(headerMaskView_)),
      giftMaskView_(new MPGiftEffectView(this)) {
    BarrageTool::sharedBarrageTool().showAlert = [](const QString& message) {
        CommonFunc::showAlert(message);
    };
    // The rows fade themselves, so that the list need not be drawn whole to fade it.
    headerMaskView_->updateGradientMask({.enableGradientMask = false});
    setUpTable();
    setGeometry(frame);
    // A gift may arrive before the view first shows, and its banner needs the area's size.
    MPBarrageView::layoutSubviews();
    addMessageTip(systemNotice, systemNoticeColor);
    prepareForLines();
}

void MPBarrageView::setUpTable() {
    chatTableView_->setIndicatorEnabled(false);
    chatTableView_->setContentInset({0, listTopInset, 0, 0});
    chatTableView_->rowCount = [this](int) { return static_cast<int>(dataSource_.size()); };
    chatTableView_->estimatedRowHeight = [this](ui::IndexPath path) {
        const Row& row = dataSource_[path.row];
        return row.message ? row.message->cellHeight() : MPMessage::oneLineCellHeight();
    };
    chatTableView_->rowHeight = [this](ui::IndexPath path) {
        return dataSource_[path.row].madeMessage()->cellHeight();
    };
    chatTableView_->makeCell = [this](ui::IndexPath path) {
        Row& row = dataSource_[path.row];
        if (!row.cell) {
            if (!row.drawing) {
                row.drawing = std::make_shared<MPMessageCell::Drawing>();
            }
            row.cell = new MPMessageCell(chatTableView_->content(), row.madeMessage(), row.drawing);
            row.cell->delegate = this;
            row.cell->fadeAtTopOf(headerMaskView_, topFadeHeight);
        }
        return row.cell;
    };
}

QStringList MPBarrageView::picturesOfLines() {
    // The badges' names are made from the levels that a line brings; the catalogues hold every one of them.
    static const QStringList families{"ic_level_",    "ic_medal_",           "ic_admin_",
                                      "ic_anchor",    "ic_gift_default",     "default_avatar",
                                      "ic_firework_", "GiftComboRes.bundle/"};
    QStringList names;
    for (const QString& name : ui::pictureNames()) {
        if (std::ranges::any_of(families,
                                [&name](const QString& family) { return name.startsWith(family); })) {
            names << name;
        }
    }
    for (const KXEmojiM& set : KXEmojiFile::sharedKXEmojiFile().emojiModels()) {
        for (const KXEmoji& emoji : set.icons) {
            names << emoji.emojiGif;
        }
    }
    return names;
}

// A busy room's first lines come within a frame or two, and each would be the first to need something: the
// emoji catalogue, a font for each script and size, each badge drawn. Made together they hold the main
// thread for longer than a frame.
void MPBarrageView::prepareForLines() {
    preparations_.emplace_back([] { KXEmojiFile::sharedKXEmojiFile(); });
    preparations_.emplace_back([this] {
        // The fonts of a line and of its badges' inscriptions, for the scripts that lines mix.
        const QJsonObject line{{"fromname", "Aa 欢迎"}, {"content", "1 🙂"}, {"permission", 40}, {"pos", 1},
                               {"slevel", 1},           {"level", 1},          {"showmedal", 1}};
        delete new MPMessageCell(nullptr, std::make_shared<MPMessage>(MessageType::chat, line, lineWidth()));
    });
    preparations_.emplace_back([this] {
        for (const QString& name : picturesOfLines()) {
            preparations_.emplace_back([name] { ui::findPicture(name); });
        }
    });
    prepareNext();
}

void MPBarrageView::prepareNext() {
    if (!preparations_.empty()) {
        prepare_.start(platform::Duration::zero(), [this] {
            const std::function<void()> step = std::move(preparations_.front());
            preparations_.pop_front();
            step();
            prepareNext();
        });
    }
}

const std::shared_ptr<const MPMessage>& MPBarrageView::Row::madeMessage() {
    if (!message) {
        message = std::make_shared<MPMessage>(type, command, lineWidth);
    }
    return message;
}

void MPBarrageView::layoutSubviews() {
    // This view clips what lies outside it, and in a landscape room it is too short for both: the list gives
    // up height so that the gift area's two banners still show whole, below the room's header.
    const int shownHeight = std::clamp(height() - coveredTop_ - giftAreaGap - giftAreaHeight, 0, listHeight);
    const QRect list(leftMargin, height() - shownHeight, width() - leftMargin, shownHeight);
    headerMaskView_->setGeometry(list);
    chatTableView_->resize(list.size());
    giftMaskView_->setGeometry(leftMargin, list.top() - giftAreaGap - giftAreaHeight, list.width(),
                               giftAreaHeight);
}

void MPBarrageView::keepGiftsBelow(int coveredTop) {
    coveredTop_ = std::max(coveredTop, 0);
    layoutSubviews();
}

void MPBarrageView::addMessage(const QJsonObject& message, MessageType type) {
    appendMessage({type, message, lineWidth()});
    if (type == MessageType::gift) {
        giftMaskView_->addGiftEffect(message, false);
    }
}

void MPBarrageView::addMessageTip(const QString& text, const QColor& color) {
    if (!text.isNull() && color.isValid()) {
        addMessage({{"data", QJsonObject{{"tip_text", text}, {"color", hexValuesFromUIColor(color)}}}},
                   MessageType::tip);
    }
}

void MPBarrageView::appendMessage(Row row) {
    countArrival(platform::clock::now());
    arrivals_.push_back(std::move(row));
    if (rowCount() >= rowsBeforeTrim) {
        // Rows that the list has not taken in yet go before anything is made for them.
        const int shown = std::min(rowsTrimmed, static_cast<int>(dataSource_.size()) - leaving_);
        leaving_ += shown;
        arrivals_.erase(arrivals_.begin(), arrivals_.begin() + (rowsTrimmed - shown));
        trimmedSinceRefresh_ = true;
    }
    scheduleRefresh();
}

void MPBarrageView::countArrival(platform::TimePoint now) {
    lastArrival_ = now;
    const auto size = static_cast<std::int64_t>(arrivalsBySlot_.size());
    const std::int64_t slot = std::max<std::int64_t>(now.time_since_epoch() / paceSlotMs, lastSlot_);
    // The slots passed since the last line held none.
    for (std::int64_t passed = std::max(lastSlot_ + 1, slot - size + 1); passed <= slot; ++passed) {
        arrivalsBySlot_[static_cast<std::size_t>(passed % size)] = 0;
    }
    lastSlot_ = slot;
    ++arrivalsBySlot_[static_cast<std::size_t>(slot % size)];
}

bool MPBarrageView::isBusy(platform::TimePoint now) const {
    const auto size = static_cast<std::int64_t>(arrivalsBySlot_.size());
    const std::int64_t slot = now.time_since_epoch() / paceSlotMs;
    int lines = 0;
    int slotsWithLines = 0;
    for (std::int64_t counted = lastSlot_; counted > std::max(slot, lastSlot_) - size; --counted) {
        const int count = arrivalsBySlot_[static_cast<std::size_t>(counted % size)];
        lines += count;
        slotsWithLines += count > 0 ? 1 : 0;
    }
    return lines > busyLinesPerSecond && slotsWithLines >= busySlots;
}

// A line after a quiet spell shows at once. One that follows the last refresh within a frame waits for the
// next beat of the animations, whose frame shows the list's glide too, so that the list changes once a frame
// however many lines come. While lines come faster than anyone reads, they wait for a tenth of a second
// after the last refresh, and the list jumps to them.
void MPBarrageView::scheduleRefresh() {
    if (refresh_.isActive() || nextFrame_.isRunning()) {
        return;
    }
    const platform::TimePoint now = platform::clock::now();
    if (isBusy(now)) {
        takeInOnceDueOrQuiet();
    } else if (now - lastRefresh_ >= ui::frameInterval) {
        refresh_.start(platform::Duration::zero(), [this] { refresh(); });
    } else {
        nextFrame_.start(
            ui::untilNextFrame(), [](double) {}, [this] { refresh(); });
    }
}

// The last lines of a burst show as soon as a frame has passed without another, rather than at the end of
// the tenth.
void MPBarrageView::takeInOnceDueOrQuiet() {
    const platform::TimePoint now = platform::clock::now();
    const platform::TimePoint due =
        std::min(lastRefresh_ + busyRefreshIntervalMs, lastArrival_ + ui::frameInterval);
    if (now >= due) {
        refresh(Scroll::atOnce);
    } else {
        refresh_.start(due - now, [this] { takeInOnceDueOrQuiet(); });
    }
}

void MPBarrageView::refresh(Scroll scroll) {
    refresh_.cancel();
    nextFrame_.stop();
    lastRefresh_ = platform::clock::now();
    for (; leaving_ > 0; --leaving_) {
        if (MPMessageCell* cell = dataSource_.front().cell) {
            cell->remove();
        }
        dataSource_.pop_front();
    }
    std::ranges::move(arrivals_, std::back_inserter(dataSource_));
    arrivals_.clear();
    const bool trimmed = std::exchange(trimmedSinceRefresh_, false);
    if (scroll == Scroll::none) {
        chatTableView_->reloadData();
    } else if (trimmed || scroll == Scroll::atOnce) {
        // The rows have moved under the offset; no frame may be painted before the list is at its end.
        chatTableView_->reloadDataAtEnd();
    } else {
        chatTableView_->reloadData();
        chatTableView_->scrollToEnd(true);
    }
    releaseCellsOutOfSight();
}

// Each paint of the list walks every widget under it, shown or hidden, and in a busy room each row passes
// through sight in a few frames. A row keeps its layout, so the cell of one that is scrolled back to is
// soon made again, and its picture while the pictures of the rows out of sight are within their bound: the
// oldest rows' go first.
void MPBarrageView::releaseCellsOutOfSight() {
    qsizetype keptBytes = 0;
    for (int index = static_cast<int>(dataSource_.size()) - 1; index >= 0; --index) {
        Row& row = dataSource_[index];
        if (row.cell && !chatTableView_->cellAt({0, index})) {
            std::exchange(row.cell, nullptr)->remove();
        }
        if (!row.cell && row.drawing) {
            const QPixmap& picture = row.drawing->picture;
            keptBytes += qsizetype{picture.width()} * picture.height() * picture.depth() / 8;
            if (keptBytes > keptPicturesMaxBytes) {
                row.drawing.reset();
            }
        }
    }
}

int MPBarrageView::lineWidth() const {
    const int usual = ui::screenSize().width() - widthBesideLines;
    return linesRight_ ? std::min(usual, MPMessage::maxCellWidthWithin(*linesRight_ - leftMargin)) : usual;
}

void MPBarrageView::keepLinesLeftOf(std::optional<int> x) {
    if (x == linesRight_) {
        return;
    }
    linesRight_ = x;
    for (auto* rows : {&dataSource_, &arrivals_}) {
        for (Row& row : *rows) {
            row.lineWidth = lineWidth();
            row.message.reset();
            row.drawing.reset();
            if (MPMessageCell* cell = std::exchange(row.cell, nullptr)) {
                cell->remove();
            }
        }
    }
    refresh(Scroll::atOnce);
}

void MPBarrageView::addFireworks(const QJsonObject& command) {
    const KXFireWorkModel model = fromJson<KXFireWorkModel>(command).value();
    giftMaskView_->addFireWorkEffect(model);
    if (fireworkTip) {
        fireworkTip->addFirework(model);
    }
}

void MPBarrageView::explodeFirework(const QJsonObject& command) {
    if (fireworkTip) {
        fireworkTip->removeFireworkByUid(safeStringValueForKey(command, "uid"));
    }
}

void MPBarrageView::showWaitFireworkTip() {
    if (fireworkTip) {
        fireworkTip->hide();
    }
}

void MPBarrageView::stopFireWorkTimer() {
    if (fireworkTip) {
        fireworkTip->stopTimer();
    }
}

void MPBarrageView::destroy() {
    stopTimer();
    prepare_.cancel();
    preparations_.clear();
    if (refresh_.isActive() || nextFrame_.isRunning()) {
        refresh(Scroll::none);
    }
}

void MPBarrageView::startTestTimer() {
    const auto feed = [this] {
        static qint64 line = 0;
        addMessageTip(QString("[Line: %1]系统测试消息").arg(line++), systemNoticeColor);
    };
    testTimer_.startRepeating(50ms, feed);
    feed();
}

void MPBarrageView::stopTimer() {
    testTimer_.cancel();
}

void MPBarrageView::cellContentDidTap(MPMessageCell* cell) {
    if (cell->messageData().strContent() == reconnectTip) {
        BarrageTool::sharedBarrageTool().loginChatServFailed();
    }
}

void MPBarrageView::cellContentDidLongTap(MPMessageCell* cell) {
    const QJsonObject actionDict = cell->messageData().originMessage();
    const QString name = shownName(safeStringValueForKey(actionDict, "fromname"));
    ui::ActionSheet::open(this, QString("对'%1'进行操作").arg(name),
                          {{"设为房管"}, {"今日禁言"}, {"永久禁言", ui::Choice::Role::destructive}},
                          [actionDict](int index) { moderate(actionDict, static_cast<Moderation>(index)); });
}

}  // namespace kx
