#include <QCoreApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <ctime>
#include <fstream>
#include <set>

#include <gmock/gmock.h>

#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Classes/Live/Overlays/Chat/MPGradientMaskView.h"
#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftEffectView.h"
#include "app/Classes/Live/Overlays/Mute/KXBlockUserCell.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "standins/chat/ChatAudience.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/Turns.h"
#include "tests/support/chat/NewerEmoji.h"
#include "tests/support/chat/room/OverlayTest.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Animation.h"
#include "ui/lists/ListView.h"
#include "ui/pages/Window.h"
#include "ui/pictures/Pictures.h"

namespace {

using namespace std::chrono_literals;
using kx::BarrageState;
using nlohmann::json;
using standins::demo::roomId;

using ChatList = test::OverlayTest;

const json chatLine = {{"cmdid", "chatmessage"},
                       {"fromuid", "2001"},
                       {"fromname", "阿柴"},
                       {"ip", "192.0.2.1"},
                       {"content", "<b>你好</b>&amp;"}};
constexpr auto chatRow = "阿柴：<b>你好</b>&";

TEST_F(ChatList, ShowsACompressedBatchThatArrivesInPieces) {
    joinChat();
    const json gift = {
        {"cmdid", "Gift.Use"},
        {"data",
         {{"roomid", roomId}, {"uid", 9}, {"nickname", "橘子"}, {"tid", 7}, {"name", "礼盒"}, {"count", 5}}}};
    const std::string bytes =
        standins::encodeChatFrame({chatLine, {{"cmdid", "getuc"}, {"count", 12345}}, gift, gift}, true);
    for (const std::string& piece : {bytes.substr(0, 5), bytes.substr(5, 10), bytes.substr(15)}) {
        test::runFor(20ms);
        chatServer.sendBytes(roomId, piece);
    }
    for (const char* text : {chatRow, "1.2万", "橘子给主播送5个礼盒", "欢迎来到小鹿主播的直播间"}) {
        EXPECT_TRUE(test::waitForText(text)) << text;
    }
    test::advance(2999ms);
    EXPECT_EQ(test::findAll("送出礼盒").size(), 1);
    EXPECT_TRUE(test::isShowing("x10"));
    test::advance(101ms);
    EXPECT_FALSE(test::isShowing("送出礼盒"));
}

TEST_F(ChatList, ShowsTheStandInAudience) {
    joinChat();
    room->header->setMPLiveInfo(*kx::KXGlobalObject::sharedKXGlobalObject().roomInfo);
    {
        const standins::ChatAudience audience(chatServer, api, roomId, 30ms);
        ASSERT_TRUE(test::waitUntil([&] { return room->chat->rowCount() >= 12; }));
    }
    test::advance(2s);
    for (const char* name : {"点燃了钻石烟花", "送出明信片", "钻石烟花"}) {
        EXPECT_TRUE(test::waitForText(name)) << name;
    }
    test::keepScreenshot("overlays");
}

TEST_F(ChatList, DrawsBadgesAndOnlyTheEmojisThatTheSenderMayUse) {
    room->chat->addMessage(
        test::command(R"({"fromname":"甲","permission":30,"pos":2,"slevel":6,"level":7,"showmedal":1,
                                             "content":"[微笑][公主][跳舞][没有]","useemot":"1#2;"})"),
        kx::MessageType::chat);
    for (const char* name : {"ic_anchor.png", "ic_level_by_05.png", "ic_medal_07.png", "粉丝",
                             "emoji_faces_1", "emoji_fairy_3_unlock", "甲：[公主][没有]"}) {
        EXPECT_TRUE(test::waitForText(name)) << name;
    }
    // Badges that do not exist are outside data, not a fault of the program.
    room->chat->addMessage(
        test::command(R"({"fromname":[],"pos":3,"slevel":1e18,"level":99,"showmedal":1,"content":7})"),
        kx::MessageType::chat);
    EXPECT_TRUE(test::waitForText("：7"));
}

TEST_F(ChatList, DropsTheOlderHalfAtFiftyRowsAndFollowsTheNewest) {
    room->chat->startTestTimer();
    test::advance(47 * 50ms);
    EXPECT_EQ(room->chat->rowCount(), 49);
    test::advance(50ms);
    EXPECT_EQ(room->chat->rowCount(), 25);
    EXPECT_TRUE(test::isShowing("[Line: 48]系统测试消息"));
    room->chat->destroy();
    room->chat->addMessageTip({}, Qt::red);
    test::advance(1s);
    EXPECT_EQ(room->chat->rowCount(), 25);
}

// The numbers of the lines that show, from the top down.
std::vector<int> shownLines() {
    std::vector<int> lines;
    for (const QString& text : test::visibleTexts()) {
        if (text.startsWith("第") && text.endsWith("条")) {
            lines.push_back(text.mid(1, text.size() - 2).toInt());
        }
    }
    return lines;
}

void addLines(kx::MPBarrageView& chat, int first, int count) {
    for (int line = first; line < first + count; ++line) {
        chat.addMessageTip(QString("第%1条").arg(line), Qt::white);
    }
}

TEST_F(ChatList, TakesInTheLinesOfAFrameTogetherAndTrimsThemAsIfEachHadShown) {
    // With the notice, the 49th of these fills the list, which keeps the last 25 of the 74.
    addLines(*room->chat, 0, 74);
    EXPECT_EQ(room->chat->rowCount(), 25);
    EXPECT_TRUE(shownLines().empty());
    test::advance(ui::frameInterval);
    EXPECT_TRUE(test::isShowing("第73条"));
    EXPECT_FALSE(test::isShowing("系统消息"));
    std::vector<int> shown = shownLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 73);
    EXPECT_EQ(shown.back() - shown.front() + 1, std::ssize(shown)) << testing::PrintToString(shown);

    // Those shown leave first.
    addLines(*room->chat, 74, 30);
    EXPECT_EQ(room->chat->rowCount(), 30);
    test::advance(ui::frameInterval);
    shown = shownLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 103);
    EXPECT_GE(shown.front(), 74);
    EXPECT_EQ(shown.back() - shown.front() + 1, std::ssize(shown)) << testing::PrintToString(shown);
}

/// The kits' widgets have no meta-objects of their own, which findChildren would need.
template <typename T>
std::vector<T*> widgetsUnder(QWidget* parent) {
    std::vector<T*> found;
    for (QWidget* widget : parent->findChildren<QWidget*>()) {
        if (auto* typed = dynamic_cast<T*>(widget)) {
            found.push_back(typed);
        }
    }
    return found;
}

// The list walks every widget under it on each paint, and a busy room scrolls each row through sight: the
// cells of the rows that have left it go, and a row scrolled back to shows again.
TEST_F(ChatList, KeepsCellsOnlyForTheRowsInSightAndMakesThemAgainWhenScrolledBack) {
    addLines(*room->chat, 0, 40);
    test::advance(1s);
    addLines(*room->chat, 40, 1);
    test::advance(1s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<int> shown = shownLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 40);
    EXPECT_LE(std::ssize(widgetsUnder<kx::MPMessageCell>(room->chat)), std::ssize(shown) + 1)
        << testing::PrintToString(shown);

    widgetsUnder<ui::ListView>(room->chat).at(0)->setContentOffset({0, 0});
    test::advance(ui::frameInterval);
    EXPECT_TRUE(test::isShowing("系统消息"));
    ASSERT_FALSE(shownLines().empty());
    EXPECT_EQ(shownLines().front(), 0);

    addLines(*room->chat, 41, 1);
    test::advance(1s);
    ASSERT_FALSE(shownLines().empty());
    EXPECT_EQ(shownLines().back(), 41);
}

// Each paint of the list walks every widget under it, and each widget shown is polished and painted: a row
// is drawn once into a picture, and its cells, made again when it is scrolled back to, hold no widgets.
TEST_F(ChatList, ARowsCellHoldsNoWidgetsAndStillNamesWhatItShows) {
    room->chat->addMessage(test::command(R"({"fromname":"甲","permission":30,"pos":2,"slevel":6,"level":7,
                                             "showmedal":1,"content":"[微笑]"})"),
                           kx::MessageType::chat);
    addLines(*room->chat, 0, 30);
    test::advance(1s);
    auto* list = widgetsUnder<ui::ListView>(room->chat).at(0);
    for (const QPoint& offset : {QPoint(0, 0), QPoint(0, 100000)}) {
        list->setContentOffset(offset);
        test::advance(ui::frameInterval);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<kx::MPMessageCell*> cells = widgetsUnder<kx::MPMessageCell>(room->chat);
        EXPECT_FALSE(cells.empty());
        for (const kx::MPMessageCell* cell : cells) {
            EXPECT_TRUE(cell->findChildren<QWidget*>().isEmpty()) << cell->accessibleName().toStdString();
        }
    }
    list->setContentOffset({0, 0});
    test::advance(ui::frameInterval);
    for (const char* name : {"甲：", "ic_anchor.png", "ic_medal_07.png", "粉丝", "emoji_faces_1"}) {
        EXPECT_TRUE(test::waitForText(name)) << name;
    }
}

/// Counts the cells that the list makes and shows, and the moments at which it does.
class ShownCells : public QObject {
public:
    ShownCells() { qApp->installEventFilter(this); }
    ~ShownCells() override { qApp->removeEventFilter(this); }

    int cells = 0;
    std::set<platform::TimePoint> moments;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && dynamic_cast<kx::MPMessageCell*>(object)) {
            ++cells;
            moments.insert(platform::clock::now());
        }
        return false;
    }
};

// At 200 lines a second the list changed on every frame and glided through each row, which made and painted
// cells that no one saw. Once the lines come faster than anyone reads, the list takes them in ten times a
// second, jumps to the newest, and makes cells only for the rows in sight; the last lines of the burst show
// within a frame or two. At a pace that a viewer reads, each new line still glides in.
TEST_F(ChatList, AtAPaceNoOneReadsTheListJumpsTenTimesASecondAndAtAReadablePaceItGlides) {
    constexpr auto pace = 5ms;
    int added = 0;
    const auto feed = [&](platform::Duration time) {
        for (auto fed = platform::Duration::zero(); fed < time; fed += pace) {
            addLines(*room->chat, added++, 1);
            test::advance(pace);
        }
    };
    feed(1s);
    const ShownCells shown;
    int newestBehind = 0;
    for (int step = 0; step < 200; ++step) {
        feed(pace);
        ASSERT_FALSE(shownLines().empty());
        newestBehind = std::max(newestBehind, added - 1 - shownLines().back());
    }
    EXPECT_LE(std::ssize(shown.moments), 11);
    EXPECT_LE(shown.cells, 100) << "of 200 lines";
    // A tenth of a second's lines and one more.
    EXPECT_LE(newestBehind, 21);
    test::keepScreenshot("chat-busy");
    test::advance(2 * ui::frameInterval);
    ASSERT_FALSE(shownLines().empty());
    EXPECT_EQ(shownLines().back(), added - 1);

    // Quiet, then a line every quarter of a second.
    test::advance(2s);
    auto* list = widgetsUnder<ui::ListView>(room->chat).at(0);
    for (int line = 0; line < 4; ++line) {
        const int before = list->contentOffset().y();
        addLines(*room->chat, added++, 1);
        test::advance(3 * ui::frameInterval);
        const int gliding = list->contentOffset().y();
        test::advance(250ms - 3 * ui::frameInterval);
        EXPECT_LT(before, gliding) << line;
        EXPECT_LT(gliding, list->contentOffset().y()) << line;
        EXPECT_EQ(shownLines().back(), added - 1);
    }
    test::keepScreenshot("chat-calm");
}

/// The longest that a line from outside may hold the main thread. A sanitizer's checks make the same work
/// take a few times as long.
constexpr auto longestTurn = test::builtUnderSanitizer ? 300ms : 100ms;

long highestResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string name; status >> name;) {
        long kilobytes = 0;
        if (name == "VmHWM:" && status >> kilobytes) {
            return kilobytes * 1024;
        }
    }
    ADD_FAILURE() << "No VmHWM";
    return 0;
}

/// What a viewer may choose for a name and a line.
struct HostileLine {
    const char* what;
    QString name;
    QString content;
};

std::vector<HostileLine> hostileLines() {
    const auto times = [](const QString& piece, int count) { return piece.repeated(count); };
    const QString woman = QString::fromUcs4(U"\U0001F469");
    return {
        {"direction controls", "\u202E阿柴\u202Dabc\u2067", "\u202Eabc\u2066def"},
        {"a thousand emoji", times(woman, 100), times(woman, 1000)},
        {"a thousand symbols", "甲", times("\u2705", 1000)},
        {"900 zero-width joiners", "甲", "a" + times("\u200D", 900)},
        {"900 zero-width spaces", "甲", times("\u200B", 900)},
        {"10,000-codepoint emoji sequence", "甲", woman + times("\u200D" + woman, 4999) + "\uFE0F"},
        {"10,000 combining marks", "甲", "a" + times("\u0301", 10'000)},
        {"64 KB word", "甲", times("W", 64 << 10)},
        {"64 KB of CJK", "甲", times("字", 64 << 10)},
        {"64 KB name", times("名", 64 << 10), "你好"},
        {"1 MiB word", "甲", times("a", 1 << 20)},
        {"a thousand line breaks", "甲\n乙", times("a\n", 1000)},
        {"the widest ligature", "甲", times("\uFDFD", 1000)},
        {"a thousand emoji tokens", "甲", times("[微笑]", 1000)},
        {"a thousand keycaps", times("1\uFE0F\u20E3", 21), times("1\uFE0F\u20E3", 1000)},
        {"bare keycaps", times("#\u20E3", 21), times("7\u20E3", 1000)},
        {"a thousand skin tones", times(QString::fromUcs4(U"\U0001F3FD"), 21),
         times(QString::fromUcs4(U"\U0001F3FB"), 1000)},
        {"a thumb of a thousand tones", "甲",
         QString::fromUcs4(U"\U0001F44D") + times(QString::fromUcs4(U"\U0001F3FF"), 1000)},
        {"a thousand toned thumbs", times(QString::fromUcs4(U"\U0001F44D\U0001F3FD"), 21),
         times(QString::fromUcs4(U"\U0001F44D\U0001F3FD"), 1000)},
        {"a thousand presented marks", times("\u203C\uFE0F", 21), times("\u2049\uFE0F", 1000)},
        {"a thousand flags", "甲", times(QString::fromUcs4(U"\U0001F1E8\U0001F1F3"), 1000)},
        {"a thousand emoji newer than Qt", times(test::newerEmoji().left(2), 24),
         times(test::newerEmoji().left(2), 1000)},
        {"every emoji newer than Qt", test::newerEmoji(), times(test::newerEmoji(), 50)},
        {"the colour font's own pictures", test::colourFontPictures(), times(test::colourFontPictures(), 48)},
    };
}

bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0 || qGray(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

/// The pictures of the colour font that a row's layout draws, as its fonts shape them.
int colourGlyphsShown(const kx::MPMessage& row) {
    int glyphs = 0;
    for (const ui::RichText::Fragment& fragment : row.textLayout().fragments) {
        QTextLayout layout(fragment.text, row.text().runs()[fragment.run].font);
        layout.beginLayout();
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // A joiner or a selector takes a blank glyph from the font of what it joins.
            if (run.rawFont().familyName().contains("Emoji")) {
                glyphs += static_cast<int>(std::ranges::count_if(run.glyphIndexes(), [&](quint32 glyph) {
                    return !isBlank(run.rawFont().alphaMapForGlyph(glyph));
                }));
            }
        }
    }
    return glyphs;
}

QJsonObject chatCommand(const QString& name, const QString& content) {
    return {{"cmdid", "chatmessage"}, {"fromuid", "2001"}, {"fromname", name}, {"content", content}};
}

int lineWidth() {
    return ui::screenSize().width() - 140;
}

// Laid out in full, a word of a megabyte made a row of half a million points, one cluster of marks a bubble
// many columns wide. Every row is cut to a few lines; only a cluster wider than the line is broken.
TEST(ChatRow, AHostileLineIsCutToAFewLinesWithinItsColumn) {
    for (const HostileLine& line : hostileLines()) {
        const auto start = test::threadCpuTime();
        const kx::MPMessage row(kx::MessageType::chat, chatCommand(line.name, line.content), lineWidth());
        EXPECT_LE(test::threadCpuTime() - start, longestTurn) << line.what;
        EXPECT_LE(row.cellFrame().width(), lineWidth() + 10) << line.what;
        EXPECT_LE(row.cellHeight(), 400) << line.what;
        for (const ui::RichText::Fragment& fragment : row.textLayout().fragments) {
            EXPECT_LE(fragment.rect.right(), row.contentFrame().width() + 0.5) << line.what;
            EXPECT_LE(fragment.rect.bottom(), row.contentFrame().height() + 0.5) << line.what;
        }
        EXPECT_LE(row.text().plainText().size(), 450) << line.what;
        // A name's and a line's bounds, and the badges' few.
        EXPECT_LE(colourGlyphsShown(row), kx::nameBound.maxSymbols + kx::contentBound.maxSymbols + 4)
            << line.what;
    }
}

// A row is kept as a picture only while it fits its window; one taller than that is drawn on each paint, in
// the part that shows, its text as a label larger than its window draws it. Either way its bubble is the
// same, also where the row is scrolled part of the way out, and fades at the list's top.
TEST(ChatRow, ARowTallerThanItsWindowShowsItsBubbleFadedAsInALargerOne) {
    const auto message = std::make_shared<kx::MPMessage>(
        kx::MessageType::chat, chatCommand("山间清风", QString("好").repeated(160)), lineWidth());
    ASSERT_GT(message->cellHeight(), 120);
    const auto shown = [&message](int windowHeight, int top = 0) {
        QWidget window;
        window.resize(lineWidth() + 20, windowHeight);
        auto* area = new ui::View(&window);
        area->resize(window.size());
        auto* cell = new kx::MPMessageCell(area, message);
        cell->setGeometry(0, top, window.width(), message->cellHeight());
        cell->fadeAtTopOf(area, 20);
        cell->show();
        window.show();
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage tall = shown(message->cellHeight() + 50);
    const QImage small = shown(100);
    // Beside the text, within the bubble's padding: at the fade's start, within it, and below it.
    for (const QPoint& point : {QPoint(2, 1), QPoint(2, 10), QPoint(2, 50)}) {
        EXPECT_EQ(small.pixel(point), tall.pixel(point)) << point.y();
    }
    EXPECT_LT(qAlpha(small.pixel(2, 1)), qAlpha(small.pixel(2, 10)));
    EXPECT_LT(qAlpha(small.pixel(2, 10)), qAlpha(small.pixel(2, 50)));
    EXPECT_GT(qAlpha(small.pixel(2, 50)), 64);
    // Scrolled up by part of its height, and so far that its bubble ends within the small window: down the
    // padding, through the fade, the bubble and its round corner below.
    for (const int top : {-40, 90 - message->cellHeight()}) {
        const QImage whole = shown(message->cellHeight() + 50, top);
        const QImage part = shown(100, top);
        for (int y = 0; y < part.height(); ++y) {
            ASSERT_EQ(part.pixel(1, y), whole.pixel(1, y)) << top << ": " << y;
        }
    }
}

// Each hostile line shows in a turn or two, whatever the machine runs beside, and the rows in sight keep
// their bubbles in the column.
TEST_F(ChatList, ShowsHostileLinesBesideOrdinaryOnesWithinTheirColumnAndQuickly) {
    std::ofstream("/proc/self/clear_refs") << "5";
    for (const HostileLine& line : hostileLines()) {
        const auto start = test::threadCpuTime();
        room->chat->addMessage(chatCommand(line.name, line.content), kx::MessageType::chat);
        test::advance(ui::frameInterval);
        test::settleUi();
        EXPECT_LE(test::threadCpuTime() - start, longestTurn) << line.what;
        for (kx::MPMessageCell* cell : widgetsUnder<kx::MPMessageCell>(room->chat)) {
            const QRect bubble = cell->bubbleFrame();
            EXPECT_LE(bubble.width(), lineWidth() + 10) << line.what;
            EXPECT_LE(bubble.height(), 400) << line.what;
        }
    }
    // A sanitizer's shadow and quarantine take more than the app itself.
    if (!test::builtUnderSanitizer) {
        EXPECT_LE(highestResidentBytes(), 400L << 20);
    }
    room->chat->addMessage(chatCommand("\u202E阿柴", "主播好[微笑]"), kx::MessageType::chat);
    room->chat->addMessage(test::command(chatLine.dump()), kx::MessageType::chat);
    room->chat->addMessage(chatCommand("山间清风", "a" + QString("\u0301").repeated(10'000)),
                           kx::MessageType::chat);
    room->chat->addMessage(chatCommand(QString("名").repeated(1000), "你好"), kx::MessageType::chat);
    test::advance(1s);
    EXPECT_TRUE(test::isShowing(chatRow));
    test::keepScreenshot("chat-hostile");
}

// A row out of sight keeps its picture for when it is scrolled back to, but however many rows of the most
// that a line may take have passed through sight, those out of it keep a few megabytes of pictures at most.
TEST_F(ChatList, RowsOutOfSightKeepAFewMegabytesOfPicturesAtMost) {
    const auto grownBytes = [this](int lines) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = highestResidentBytes();
        for (int line = 0; line < lines; ++line) {
            room->chat->addMessage(chatCommand("甲", QString("字").repeated(200)), kx::MessageType::chat);
            test::advance(300ms);
        }
        return highestResidentBytes() - before;
    };
    // Enough rows to reach the bound, and then more, whose pictures take the place of older ones.
    grownBytes(22);
    const long grown = grownBytes(25);
    auto* list = widgetsUnder<ui::ListView>(room->chat).at(0);
    ASSERT_GT(list->contentSize().height(), 47 * 150);
    // The oldest rows, drawn again.
    list->setContentOffset({0, 0});
    test::advance(ui::frameInterval);
    EXPECT_TRUE(test::isShowing("系统消息"));
    EXPECT_TRUE(test::isShowing("甲：字字字"));
    // A sanitizer keeps what is freed for a while.
    if (!test::builtUnderSanitizer) {
        // Each of these rows takes 160 KB as a picture.
        EXPECT_LE(grown, 1L << 20);
    }
}

// Short texts, ordinary or not, are shown as they are; a cut keeps whole clusters and surrogate pairs, unless
// a single cluster is over the whole bound.
TEST(ShownText, CutsBetweenClustersWithAnEllipsis) {
    const QString woman = QString::fromUcs4(U"\U0001F469");
    const QString family = woman + "\u200D" + woman + "\u200D" + woman;
    const kx::TextBound bound{.maxClusters = 4, .maxCodeUnits = 6, .maxLineBreaks = 1, .maxSymbols = 2};
    const std::vector<std::pair<QString, QString>> cases{
        {"", ""},
        {"abc", "abc"},
        {"abcd", "abcd"},
        {"abcde", "abcd…"},
        {"✅✅✅", "✅✅…"},
        {"e\u0301e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301…"},
        {woman.repeated(4), woman.repeated(2) + "…"},
        {"a" + woman.repeated(3), "a" + woman.repeated(2) + "…"},
        {"ab" + family, "ab…"},
        {family + "a", woman + "\u200D" + woman + "\u200D…"},
        {woman + "\u0301\u0301\u200D" + woman, woman + "\u0301\u0301\u200D…"},
        {"a" + QString("\u0301").repeated(9), "a" + QString("\u0301").repeated(5) + "…"},
        {"a\nb", "a\nb"},
        {"a\nb\nc", "a\nb…"},
        {"a\r\nb\r\n", "a\r\nb…"},
        // A keycap, a skin tone alone and a presentation selector that makes a picture count as symbols.
        {"1\u20E31\u20E31\u20E3", "1\u20E31\u20E3…"},
        {"1\uFE0F\u20E31\uFE0F\u20E3", "1\uFE0F\u20E31\uFE0F\u20E3"},
        {QString::fromUcs4(U"\U0001F3FB\U0001F3FB\U0001F3FB"), QString::fromUcs4(U"\U0001F3FB\U0001F3FB…")},
        {QString::fromUcs4(U"\u2705\U0001F3FD\u2705"), QString::fromUcs4(U"\u2705\U0001F3FD\u2705")},
        {"\u203C\uFE0F\u203C\uFE0F\u203C", "\u203C\uFE0F\u203C\uFE0F\u203C"},
        {"\u203C\uFE0F\u203C\uFE0F\u203C\uFE0F", "\u203C\uFE0F\u203C\uFE0F…"},
        // What the colour font draws counts, whatever Qt's tables say of it: a newer emoji, with its skin
        // tone, and a picture of private use. The icon font's pictures of private use are not in colour.
        {test::newerEmoji().left(6), test::newerEmoji().left(4) + "…"},
        {QString::fromUcs4(U"\u2705\U0001FAF7\U0001F3FD"), QString::fromUcs4(U"\u2705\U0001FAF7\U0001F3FD")},
        {test::colourFontPictures().left(6), test::colourFontPictures().left(4) + "…"},
        {"\uE000\uE000\uE000", "\uE000\uE000\uE000"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(kx::cutText(text, bound), shown) << text.toStdString();
    }
}

// What real viewers send shows whole: a line of emoji of every kind, a few lines, the longest notice.
TEST(ShownText, OrdinaryNamesAndLinesShowWhole) {
    const QString emoji =
        QString::fromUcs4(U"\U0001F602\U0001F44D\U0001F3FD\U0001F1E8\U0001F1F3\u2764\uFE0F1\uFE0F"
                          U"\u20E3\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468\U0001F3F4\U000E0067"
                          U"\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F\u2728\U0001F389\U0001F339");
    const QString notice =
        "系统消息:我们提倡绿色文明直播，封面和直播内容含色情、暴力血腥、消极反动以及其他国家明令禁止内容等"
        "都将会被封停账号，超管24小时在线巡查哦！";
    for (const QString& content :
         {emoji, emoji.repeated(2), notice + notice, QString("第一行\n第二行\r\n第三行\n第四行\n第五行"),
          QString("主播好[微笑]").repeated(20), QString("哈").repeated(160),
          QString("1\uFE0F\u20E3").repeated(10), QString::fromUcs4(U"\U0001F44D\U0001F3FD").repeated(10),
          QString("\u2764\uFE0F").repeated(10)}) {
        EXPECT_EQ(kx::shownContent(content), content) << content.toStdString();
    }
    for (const QString& name :
         {QString("山间清风"), QString("名").repeated(24),
          QString::fromUcs4(U"\u2728\U0001F4AB\U0001F319小仙女\U0001F319\U0001F4AB\u2728"),
          QString("Nguyễn Văn An")}) {
        EXPECT_EQ(kx::shownName(name), name) << name.toStdString();
    }
}

// Whatever a name holds, the line goes on left to right after it. A name with no right-to-left in it is
// left as it is.
TEST(ShownText, ANameKeepsItsDirectionToItself) {
    const std::vector<std::pair<QString, QString>> names{
        {"阿柴", "阿柴"},
        {"\u202Eabc", "\u2068\u202Eabc\u2069"},
        {"\u2069\u202Eabc", "\u2068\u202Eabc\u2069"},
        {"\u2067ab\u2066c\u2069", "\u2068\u2067ab\u2066c\u2069\u2069\u2069"},
        {"سلام", "\u2068سلام\u2069"},
    };
    for (const auto& [name, shown] : names) {
        EXPECT_EQ(kx::shownName(name), shown) << name.toStdString();
    }

    // The runs that hold a name and what follows it, and the first character that follows.
    struct Case {
        kx::MessageType type;
        QJsonObject command;
        QString after;
    };
    const std::vector<Case> cases{
        {kx::MessageType::chat, chatCommand("\u202Eabc", "x"), "："},
        {kx::MessageType::chat, chatCommand("\u2069\u202Eabc", "x"), "："},
        {kx::MessageType::chat, chatCommand("\u202Babc\u200F", "xy"), "："},
        {kx::MessageType::chat, chatCommand("\u200Fab\u2067c", "xy"), "："},
        {kx::MessageType::muteNotice, test::command(R"({"blockname":"\u202eab","name":"de","type":2})"),
         "被"},
        {kx::MessageType::gift,
         test::command(R"({"data":{"nickname":"x","action":"\u202e送","count":5,"name":"礼盒"}})"), "5"},
    };
    for (const Case& line : cases) {
        const kx::MPMessage row(line.type, line.command, lineWidth());
        const auto run = std::ranges::find_if(row.text().runs(), [&line](const ui::RichText::Run& run) {
            return run.text.contains(line.after);
        });
        ASSERT_NE(run, row.text().runs().end()) << line.after.toStdString();
        QTextLayout layout(run->text, run->font);
        layout.beginLayout();
        const QTextLine shaped = layout.createLine();
        layout.endLayout();
        for (qsizetype at = run->text.indexOf(line.after); at < run->text.size(); ++at) {
            EXPECT_LT(shaped.cursorToX(static_cast<int>(at)), shaped.cursorToX(static_cast<int>(at) + 1))
                << run->text.toStdString() << " at " << at;
        }
    }
}

/// Lifts no mute, and keeps what the list would send.
struct Unmuted : QObject, kx::KXUnBlockUserDelegate {
    void unBlockUser(const kx::KXBlockUserModel& model) override { models.push_back(model); }
    std::vector<kx::KXBlockUserModel> models;
};

// A gift's banner, a firework's, the fireworks' countdown and a row of the mute list show the same names and
// lines, each in labels of a fixed size: those show as much as a chat row does, in a turn, and the mute list
// still lifts the mute of the viewer as the server knows them.
TEST_F(ChatList, BannersAndTheMuteListShowAHostileNameAsAChatRowDoes) {
    const auto labelTexts = [](QWidget* parent) {
        qsizetype longest = 0;
        for (const ui::Label* label : widgetsUnder<ui::Label>(parent)) {
            longest = std::max(longest, label->text().size());
        }
        return longest;
    };
    int sender = 0;
    for (const HostileLine& line : hostileLines()) {
        const QString uid = QString::number(++sender);
        auto start = test::threadCpuTime();
        room->chat->addMessage(
            {{"data",
              QJsonObject{
                  {"uid", uid}, {"tid", 7}, {"count", 1}, {"nickname", line.name}, {"name", line.content}}}},
            kx::MessageType::gift);
        room->chat->addFireworks({{"uid", uid}, {"name", line.name}, {"bp", 3}, {"lefttime", 60}});
        test::advance(ui::frameInterval);
        test::settleUi();
        EXPECT_LE(test::threadCpuTime() - start, longestTurn) << line.what;
        for (kx::MPBaseEffectView* banner : room->chat->giftMaskView()->giftEffectList()) {
            EXPECT_LE(labelTexts(banner), 100) << line.what;
        }
        EXPECT_LE(labelTexts(room->fireworks), 100) << line.what;

        Unmuted unmuted;
        kx::KXBlockUserCell cell;
        cell.delegate = &unmuted;
        cell.resize(ui::screenSize().width(), kx::KXBlockUserCell::getCellHeight());
        const kx::KXBlockUserModel muted{.blockUid = uid, .blockName = line.name, .msg = line.content};
        start = test::threadCpuTime();
        cell.setModel(muted);
        cell.grab();
        EXPECT_LE(test::threadCpuTime() - start, longestTurn) << line.what;
        EXPECT_LE(labelTexts(&cell), 450) << line.what;
        widgetsUnder<ui::Button>(&cell).at(0)->onClick();
        EXPECT_THAT(unmuted.models, testing::ElementsAre(muted)) << line.what;
        test::advance(11s);
    }
}

TEST_F(ChatList, ALongPressOnAChatLineModeratesItsSender) {
    joinChat();
    chatServer.broadcast(roomId, chatLine);
    test::longPress("欢迎来到小鹿主播的直播间");
    EXPECT_FALSE(test::isShowing("永久禁言"));

    test::longPress(chatRow);
    EXPECT_TRUE(test::waitForText("对'阿柴'进行操作"));
    test::click("永久禁言");
    EXPECT_EQ(awaitFrame("blockuser").command, json({{"cmdid", "blockuser"},
                                                     {"type", 2},
                                                     {"action", "1"},
                                                     {"msg", chatLine["content"]},
                                                     {"uid", "2001"},
                                                     {"ip", "192.0.2.1"},
                                                     {"name", "阿柴"}}));
    EXPECT_TRUE(test::waitForText("阿柴被小鹿主播永久禁言"));

    test::longPress(chatRow);
    test::click("设为房管");
    EXPECT_EQ(awaitFrame("setadminreqbyuid").command,
              json({{"cmdid", "setadminreqbyuid"}, {"uid", "2001"}, {"type", 10}, {"action", 1}}));
}

TEST_F(ChatList, OnlyTheReconnectTipReconnects) {
    joinChat();
    chatServer.broadcast(roomId, {{"cmdid", "error"}, {"code", 59}});
    ASSERT_TRUE(awaitState(BarrageState::closed));
    room->chat->addMessageTip("点击重连", Qt::red);
    room->chat->addMessageTip(kx::MPBarrageView::reconnectTip, Qt::red);
    test::click("点击重连");
    test::advance(1min);
    EXPECT_EQ(client.connectState(), BarrageState::closed);
    test::click("您的账号在其他地方登录, 点击重连");
    test::advance(5s);
    ASSERT_TRUE(awaitState(BarrageState::loggedIn));

    chatServer.closeConnections();
    EXPECT_TRUE(test::waitForText("连接弹幕服务器失败"));
}

// The fade dims the children linearly from each faded edge, no further than the opposite side, and leaves
// the rest of them and their clicks alone. On the screen, a change beneath the fade alone shows faded too.
TEST(GradientMask, FadesTheChildrenAlongTheEdgesOnly) {
    using Mask = kx::MPGradientMaskView::Mask;
    constexpr QSize size(60, 50);
    struct Case {
        Mask mask;
        std::function<double(QPoint)> kept;  // the share of a pixel's opacity that the fade keeps
    };
    const auto ramp = [](double distance, double length) {
        return std::clamp((distance + 0.5) / length, 0.0, 1.0);
    };
    const std::vector<Case> cases{
        {{.isHorizontalMask = false, .bottomGradientHeight = 0}, [&](QPoint p) { return ramp(p.y(), 20); }},
        {{.leftGradientWidth = 10, .rightGradientWidth = 15},
         [&](QPoint p) { return ramp(p.x(), 10) * ramp(size.width() - 1 - p.x(), 15); }},
        {{.isHorizontalMask = false, .topGradientHeight = 40, .bottomGradientHeight = 30},
         [&](QPoint p) { return ramp(p.y(), 40) * ramp(size.height() - 1 - p.y(), 30); }},
        {{.isHorizontalMask = false, .topGradientHeight = 90, .bottomGradientHeight = 0},
         [&](QPoint p) { return ramp(p.y(), size.height()); }},
        {{.enableGradientMask = false}, [](QPoint) { return 1.0; }},
    };
    for (const Case& test : cases) {
        // As on the screen, the view is drawn as a part of its window.
        QWidget window;
        window.resize(size);
        auto& view = *new kx::MPGradientMaskView(&window);
        view.resize(size);
        // A child that only partly covers the view, with a child of its own that reaches into the fade.
        auto* content = new ui::View(&view, QColor(200, 40, 40));
        content->setGeometry(5, 0, 50, 50);
        auto* row = new ui::View(content, QColor(40, 200, 40));
        row->setGeometry(0, 0, 50, 12);
        view.updateGradientMask(test.mask);
        window.show();
        QImage shown(size, QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        window.render(&shown, {}, {}, QWidget::DrawChildren);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QPoint p(x, y);
                const bool covered = content->geometry().contains(p);
                const QColor colour = QColor::fromRgba(shown.pixel(p));
                const int expected = covered ? static_cast<int>(std::lround(255 * test.kept(p))) : 0;
                ASSERT_NEAR(colour.alpha(), expected, 2) << x << "," << y;
                if (covered && expected > 8) {
                    const int green = y < 12 ? 200 : 40;
                    ASSERT_NEAR(colour.green(), green, 8) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(view.childAt(20, 1), row);
        EXPECT_EQ(view.childAt(20, 45), content);

        // On the screen, a change under the fade alone shows faded there too.
        test::advance(ui::frameInterval);
        row->setBackgroundColor(QColor(40, 40, 200));
        row->move(0, 3);
        test::advance(ui::frameInterval);
        const auto onScreen = [&window] {
            return window.screen()
                ->grabWindow(window.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_EQ(onScreen(), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

TEST(UserBadges, CountDownWithinATier) {
    const std::vector<std::tuple<int, int, int, QString>> cases{{2, 6, 0, "ic_level_by_05.png"},
                                                                {2, 10, 0, "ic_level_by_01.png"},
                                                                {2, 10, 1, "ic_level_hj_05_no.png"},
                                                                {2, 7, 1, "ic_level_by_03_no.png"},
                                                                {8, 1, 0, "ic_level_s_01.png"},
                                                                {9, 99, 0, "ic_level_css_01.png"},
                                                                {8, 36, 1, ""},
                                                                {7, 35, 1, ""},
                                                                {0, 1, 0, ""},
                                                                {10, 1, 0, ""}};
    for (const auto& [tier, level, type, name] : cases) {
        EXPECT_EQ(kx::MPUserTool::getSLevelImgWithPos(tier, level, type), name);
        EXPECT_EQ(ui::findPicture(name).isNull(), name.isEmpty());
    }
    EXPECT_EQ(kx::MPUserTool::getUserAvatar("1", "a"),
              "http://img.varnix.example/avatar/c4/ca4/1_a.jpg-medium");
}

// The list draws these ahead of its first lines; one that it left out would be drawn in a busy turn. A level
// out of its tier's range names no picture, and the line shows none.
TEST(UserBadges, EveryPictureThatALineCanNameIsDrawnAhead) {
    const QStringList prepared = kx::MPBarrageView::picturesOfLines();
    // A gift banner's pictures: the sender's stand-in avatar, the gift's and the counter's; a firework
    // banner's for each kind of firework.
    QStringList named{"ic_gift_default", "default_avatar", "GiftComboRes.bundle/w_x"};
    for (char digit = '0'; digit <= '9'; ++digit) {
        named << QString("GiftComboRes.bundle/w_") + digit;
    }
    for (int kind = 0; kind <= 10; ++kind) {
        named << QString("ic_firework_%1").arg(kind);
    }
    for (int tier = 0; tier <= 10; ++tier) {
        for (int level = 1; level <= 50; ++level) {
            named << kx::MPUserTool::getSLevelImgWithPos(tier, level, 0)
                  << kx::MPUserTool::getSLevelImgWithPos(tier, level, 1);
        }
    }
    for (int permission : {0, 1, 5, 10, 20, 30, 40}) {
        named << kx::MPUserTool::getPermissionImageName(permission);
    }
    for (int level = 1; level <= 30; ++level) {
        named << kx::MPUserTool::getFansMedalName(level);
    }
    for (const kx::KXEmojiM& set : kx::KXEmojiFile::sharedKXEmojiFile().emojiModels()) {
        for (const kx::KXEmoji& emoji : set.icons) {
            named << emoji.emojiGif;
        }
    }
    for (const QString& name : named) {
        if (!ui::findPicture(name).isNull()) {
            EXPECT_TRUE(prepared.contains(name.endsWith(".png") ? name.chopped(4) : name))
                << name.toStdString();
        }
    }
    for (const QString& name : prepared) {
        EXPECT_FALSE(ui::findPicture(name).isNull()) << name.toStdString();
    }
}

}  // namespace

// A row is drawn as its cell is made, which may be while the list itself waits to be laid out in a window
// that has not been shown yet: drawing it must not lay the list out again and make the same cell anew.
TEST(ChatRows, AreDrawnWhileTheirWindowWaitsToBeShown) {
    QWidget window;
    window.resize(375, 667);
    auto* chat = new kx::MPBarrageView(&window, QRect(10, 300, 280, 300));
    for (int index = 0; index < 5; ++index) {
        chat->addMessageTip(QString("系统消息 %1").arg(index), Qt::white);
    }
    chat->setGeometry(10, 280, 290, 320);
    test::advance(ui::frameInterval);
    window.show();
    test::advance(ui::frameInterval);
    EXPECT_TRUE(test::waitForText("系统消息 4"));
}
