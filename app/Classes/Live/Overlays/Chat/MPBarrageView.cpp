#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"

#include <algorithm>
#include <utility>

#include "app/Classes/Live/Overlays/Chat/MPGradientMaskView.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftEffectView.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Model/Mapper.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "ui/lists/ListView.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int leftMargin = 5;
constexpr int listHeight = 180;
constexpr int listTopInset = 20;
constexpr int giftAreaHeight = 120;
constexpr int giftAreaGap = 10;
/// What a line leaves free of the screen's width.
constexpr int widthBesideLines = 140;

constexpr int rowsBeforeTrim = 50;
constexpr int rowsTrimmed = 25;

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
    headerMaskView_->updateGradientMask({.isHorizontalMask = false, .bottomGradientHeight = 0});
    setUpTable();
    setGeometry(frame);
    // A gift may arrive before the view first shows, and its banner needs the area's size.
    MPBarrageView::layoutSubviews();
    addMessageTip(systemNotice, systemNoticeColor);
}

void MPBarrageView::setUpTable() {
    chatTableView_->setIndicatorEnabled(false);
    chatTableView_->setContentInset({0, listTopInset, 0, 0});
    chatTableView_->rowCount = [this](int) { return rowCount(); };
    chatTableView_->rowHeight = [this](ui::IndexPath path) {
        return dataSource_[path.row].message->cellHeight();
    };
    chatTableView_->makeCell = [this](ui::IndexPath path) {
        Row& row = dataSource_[path.row];
        if (!row.cell) {
            row.cell = new MPMessageCell(chatTableView_->content(), row.message);
            row.cell->delegate = this;
        }
        return row.cell;
    };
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
    appendMessage(std::make_shared<MPMessage>(type, message, lineWidth()));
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

void MPBarrageView::appendMessage(std::shared_ptr<const MPMessage> message) {
    dataSource_.push_back({std::move(message)});
    const bool trims = rowCount() >= rowsBeforeTrim;
    for (int row = 0; trims && row < rowsTrimmed; ++row) {
        if (MPMessageCell* cell = dataSource_.front().cell) {
            cell->remove();
        }
        dataSource_.pop_front();
    }
    chatTableView_->reloadData();
    if (trims) {
        // The rows have moved under the offset; no frame may be painted in between.
        chatTableView_->scrollToEnd();
    }
    scrollToEnd_.start(0s, [this] { chatTableView_->scrollToEnd(true); });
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
    for (Row& row : dataSource_) {
        row.message =
            std::make_shared<MPMessage>(row.message->type(), row.message->originMessage(), lineWidth());
        if (MPMessageCell* cell = std::exchange(row.cell, nullptr)) {
            cell->remove();
        }
    }
    chatTableView_->reloadData();
    chatTableView_->scrollToEnd();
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
    scrollToEnd_.cancel();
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
    ui::ActionSheet::open(this, QString("对'%1'进行操作").arg(safeStringValueForKey(actionDict, "fromname")),
                          {{"设为房管"}, {"今日禁言"}, {"永久禁言", ui::Choice::Role::destructive}},
                          [actionDict](int index) { moderate(actionDict, static_cast<Moderation>(index)); });
}

}  // namespace kx
