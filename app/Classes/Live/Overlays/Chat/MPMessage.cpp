/*
 * Turns a chat command into one line of rich text, and into the sizes of the row that shows it.
 * Construction does the work: the command is stored, composed by its type and laid out to the
 * given width, and the frames and the height follow from that layout. Chat and mute notices read
 * the command itself, while gifts, welcomes and tips read its "data" object. Names and content
 * pass through shownName or shownContent on the way in.
 */
#include "app/Classes/Live/Overlays/Chat/MPMessage.h"

#include <algorithm>

#include "app/Classes/Live/Overlays/Chat/AttributedText.h"
#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "app/Network/Barrage/KXChatMessage.h"
#include "app/Vendor/Emoji/KXEmojiFile.h"

namespace kx {
namespace {

constexpr int textSize = 12;
constexpr int minTextHeight = 20;
// Lies outside the text: the width given to a message limits the text alone, and the bubble is 10
// points wider.
constexpr QMargins bubblePadding(5, 2, 5, 2);
constexpr int rowGap = 4;

constexpr QSize levelBadgeSize(55, 18);
constexpr QSize permissionBadgeSize(18, 18);
constexpr QSize medalSize(42, 18);
constexpr QSize emojiSize(24, 24);

constexpr QColor giftColor(255, 214, 0);
constexpr QColor noticeColor(204, 153, 255);
constexpr QColor welcomeColor(125, 226, 209);

constexpr qint64 mutedForGood = 2;

void addText(ui::RichText& line, const QString& text, const QColor& color) {
    kx_addText(line, text, color, textSize);
}

/// The user's badges and name.
void addUser(ui::RichText& line, const QJsonObject& user, const QString& name) {
    const auto number = [&user](const char* key) { return safeIntegerValueForKey(user, key); };
    const auto addBadge = [&line](const ui::RichText& badge) {
        // A null picture name gives a badge without runs; its space is left out too, so that no
        // gaps pile up before the name.
        if (!badge.runs().empty()) {
            addText(line.append(badge), " ", Qt::white);
        }
    };
    addBadge(kx_createImage(MPUserTool::getPermissionImageName(number("permission")), permissionBadgeSize));
    if (number("pos") > 0 && number("slevel") > 0) {
        addBadge(
            kx_createImage(MPUserTool::getSLevelImgWithPos(number("pos"), number("slevel"), number("stype")),
                           levelBadgeSize));
    }
    if (const qint64 fansLevel = number("level"); fansLevel > 0 && number("showmedal") != 0) {
        addBadge(kx_createImage(MPUserTool::getFansMedalName(fansLevel), medalSize,
                                MPUserTool::getFansTitle(), MPUserTool::getFansTitleColor(fansLevel)));
    }
    addText(line, name, MPUserTool::getUserNameColorType(number("permission")));
}

/// Each token that the sender may use becomes its picture.
void addContent(ui::RichText& line, const QString& content, const QColor& color, qint64 emojiPermission) {
    // The end of what is already in the line. It moves only when a token becomes a picture, so an
    // unknown or refused token stays in the next stretch of text. In 10 characters with an allowed
    // token at 2 to 5 and a refused one at 6 to 8, the line gets 0 to 2 as text, the picture, then
    // 5 to 10 as text.
    qsizetype taken = 0;
    for (const QRegularExpressionMatch& token : KXEmojiFile::tokenPattern().globalMatch(content)) {
        const KXEmoji* emoji = KXEmojiFile::sharedKXEmojiFile().getEmojiByText(token.captured());
        if (emoji && emoji->isAllowedBy(emojiPermission)) {
            addText(line, content.mid(taken, token.capturedStart() - taken), color);
            kx_addImage(line, emoji->emojiGif, emojiSize);
            taken = token.capturedEnd();
        }
    }
    addText(line, content.mid(taken), color);
}

void addChat(ui::RichText& line, const QJsonObject& command, const QString& content) {
    addUser(line, command, shownName(safeStringValueForKey(command, "fromname")) + "：");
    // Unescaped first, so that shownContent and the search for emoji tokens work on the characters
    // themselves and not on their escapes.
    addContent(line, shownContent(unescapeChatText(content)),
               MPUserTool::getMessageContentColorType(safeIntegerValueForKey(command, "permission")),
               KXEmojiFile::getGirlCodeByEmot(safeStringValueForKey(command, "useemot", "0")));
}

void addGift(ui::RichText& line, const QJsonObject& data) {
    const auto text = [&data](const char* key, const char* absent = "") {
        return shownName(safeStringValueForKey(data, key, absent));
    };
    addUser(line, data, text("nickname"));
    // With a count of 3, the name 玫瑰 and neither action nor classifier, this reads 给主播送3个玫瑰.
    addText(line, "给主播" + text("action", "送") + text("count") + text("classifier", "个") + text("name"),
            giftColor);
}

void addWelcome(ui::RichText& line, const QJsonObject& data) {
    addText(line, "欢迎", welcomeColor);
    // The presence of "fansname" decides, not its value: "vname" is read only when that key is
    // missing.
    addUser(line, data,
            shownName(safeStringValueForKey(data, data.contains("fansname") ? "fansname" : "vname")));
    addText(line, "进入直播间", welcomeColor);
}

QString muteNotice(const QJsonObject& command) {
    // A command without "action" counts as a mute. Lifting is tested first, so "type" has no say
    // in it; otherwise type 2 reads as a mute for good and any other type as one for today.
    const char* measure = safeIntegerValueForKey(command, "action", 1) == 0         ? "解除禁言"
                          : safeIntegerValueForKey(command, "type") == mutedForGood ? "永久禁言"
                                                                                    : "今日禁言";
    return shownName(safeStringValueForKey(command, "blockname")) + "被" +
           shownName(safeStringValueForKey(command, "name")) + measure;
}

ui::RichText compose(const MPMessage& message) {
    const QJsonObject& command = message.originMessage();
    const QJsonObject data = safeDictForKey(command, "data");
    ui::RichText line;
    switch (message.type()) {
    case MessageType::chat: addChat(line, command, message.strContent()); break;
    case MessageType::gift: addGift(line, data); break;
    case MessageType::welcome: addWelcome(line, data); break;
    case MessageType::muteNotice: addText(line, muteNotice(command), noticeColor); break;
    case MessageType::greeting:
        // The host's name is read when the message is made and stays in its text, so a later
        // change shows only in messages made after it.
        addText(line, "欢迎来到" + shownName(BarrageTool::sharedBarrageTool().anchorNickName()) + "的直播间",
                welcomeColor);
        break;
    case MessageType::tip:
        addText(line, shownContent(message.strContent()),
                colorWithHexString(safeStringValueForKey(data, "color")));
        break;
    }
    return line;
}

}  // namespace

// compose reads this object while it is half built, so type_ and originMessage_ must be
// initialised before text_, and text_ before textLayout_. The order of declaration in the class
// decides that, not the order of this list.
MPMessage::MPMessage(MessageType type, const QJsonObject& originMessage, int maxCellWidth)
    : type_(type),
      originMessage_(originMessage),
      maxCellWidth_(maxCellWidth),
      text_(compose(*this)),
      textLayout_(text_.layout(maxCellWidth)) {}

// The text as it came, before unescaping and shownContent, which compose applies. Types other than
// chat and tip give a null string.
QString MPMessage::strContent() const {
    switch (type_) {
    case MessageType::chat: return asText(originMessage_["content"]).value_or("");
    case MessageType::tip: return safeStringValueForKey(safeDictForKey(originMessage_, "data"), "tip_text");
    default: return {};
    }
}

// The inner maximum keeps the clamp's upper bound from falling below its lower one when the width
// is negative.
QRect MPMessage::contentFrame() const {
    // A single character wider than the line still overflows it: the bubble keeps to the column, and the
    // label cuts off what is drawn past its edge.
    const QSize size(std::clamp(textLayout_.size.width(), 0, std::max(maxCellWidth_, 0)),
                     std::max(textLayout_.size.height(), minTextHeight));
    return {QPoint(bubblePadding.left(), bubblePadding.top()), size};
}

// A text of 90 x 14 is raised to 90 x 20 at (5, 2), and the padding makes that a bubble of 100 x
// 24 at the origin.
QRect MPMessage::cellFrame() const {
    return contentFrame() + bubblePadding;
}

int MPMessage::cellHeight() const {
    return cellFrame().height() + rowGap;
}

// Adds up to 28, the same as cellHeight gives while the layout is no taller than 20 points. The
// list uses it as an estimate for rows not composed yet, so a change to the one belongs in the
// other.
int MPMessage::oneLineCellHeight() {
    return minTextHeight + bubblePadding.top() + bubblePadding.bottom() + rowGap;
}

// The reverse of the widening in cellFrame: a bubble of 245 leaves 235 for the text. Below 10 the
// result is negative, which contentFrame treats as zero.
int MPMessage::maxCellWidthWithin(int bubbleWidth) {
    return bubbleWidth - bubblePadding.left() - bubblePadding.right();
}

}  // namespace kx
