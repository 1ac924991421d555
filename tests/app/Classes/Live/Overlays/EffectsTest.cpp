#include <QBackingStore>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

#include <gmock/gmock.h>

#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftComboView.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftEffectView.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftHelper.h"
#include "app/Classes/Live/Overlays/Like/MPHeartFlyView.h"
#include "tests/support/chat/room/OverlayTest.h"
#include "tests/support/ui/Contrast.h"
#include "ui/controls/Label.h"

namespace {

using namespace std::chrono_literals;

/// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

/// The rectangles that a widget's paints covered.
class PaintedRects : public QObject {
public:
    explicit PaintedRects(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        }
        return false;
    }
};

class Effects : public test::OverlayTest {
protected:
    void gift(const QString& uid, int tid, int count) {
        room->chat->addMessage({{"data", QJsonObject{{"uid", uid}, {"tid", tid}, {"count", count}}}},
                               kx::MessageType::gift);
    }
    void firework(const QString& uid, int tier, int seconds) {
        room->chat->addFireworks({{"uid", uid}, {"name", uid}, {"bp", tier}, {"lefttime", seconds}});
    }
    /// "a5 b1 | c2": the senders and counts on show, then those waiting.
    QString banners() const {
        QStringList words;
        for (const auto* list : {&area().giftEffectList(), &area().giftEffectWaitList()}) {
            for (const kx::MPBaseEffectView* banner : *list) {
                words << banner->uid + QString::number(banner->currentCount);
            }
            words << "|";
        }
        words.removeLast();
        return words.join(' ');
    }
    const kx::MPGiftEffectView& area() const { return *room->chat->giftMaskView(); }
    /// The counter of the first banner on show.
    const QWidget* firstCounter() const {
        const QWidget* counter = nullptr;
        for (const QWidget* child : area().giftEffectList()[0]->findChildren<QWidget*>()) {
            counter = dynamic_cast<const kx::MPGiftComboView*>(child) ? child : counter;
        }
        return counter;
    }
    /// How well the text of `widget` in `ink` reads in `shot`, within `part` of the widget (all of it if
    /// none) `margin` wider all round.
    static std::optional<double> contrastOf(const QImage& shot, const QWidget* widget, const QColor& ink,
                                            int margin, QRect part = {}) {
        part = part.isNull() ? widget->rect() : part;
        const QRect frame = QRect(widget->mapTo(widget->window(), part.topLeft()), part.size())
                                .adjusted(-margin, -margin, margin, margin);
        return test::textContrast(shot.copy(frame), ink);
    }
    /// The hearts in flight, oldest first.
    std::vector<kx::MPHeartFlyView> hearts() const {
        std::vector<kx::MPHeartFlyView> flying;
        std::ranges::copy_if(room->likes->hearts(), std::back_inserter(flying),
                             &kx::MPHeartFlyView::isFlying);
        return flying;
    }
    /// Where `point` of the hearts' field lies in `within`.
    QPoint inHearts(const QPoint& point, const QWidget* within) const {
        return room->likes->heartField()->mapTo(within, point);
    }
    /// What the window shows, in device pixels. The screen's grab of a window is cut to the window's size in
    /// logical pixels, which at a scale other than 1 leaves out part of it.
    QImage shownOnScreen() const {
        const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        return shown ? shown->copy() : QImage();
    }
    /// The colour of the logical `point` of `within` in `shot`, a picture of it in device pixels.
    static QColor shownAt(const QImage& shot, const QWidget* within, const QPoint& point) {
        const double ratio = static_cast<double>(shot.width()) / within->width();
        return shot.pixelColor(static_cast<int>(std::floor((point.x() + 0.5) * ratio)),
                               static_cast<int>(std::floor((point.y() + 0.5) * ratio)));
    }
    /// Where a chat row draws its text: within its bubble, right of its badges, which are pictures of their
    /// own colours.
    static QRect textOf(const kx::MPMessageCell& row) {
        const kx::MPMessage& message = row.messageData();
        const QRect text = message.contentFrame().translated(row.bubbleFrame().topLeft());
        int badgesRight = 0;
        for (const ui::RichText::Fragment& fragment : message.textLayout().fragments) {
            if (message.text().runs()[fragment.run].makeWidget) {
                const QRect badge(fragment.rect.topLeft().toPoint(), fragment.rect.size().toSize());
                badgesRight = std::max(badgesRight, badge.right() + 1);
            }
        }
        return text.adjusted(badgesRight, 0, 0, 0);
    }
};

TEST_F(Effects, TwoBannersShowWhileTheRestWaitCheapestFirst) {
    kx::MPGiftHelper::sharedMPGiftHelper().refreshGiftArr({{.tid = "9", .price = 100}});
    gift("small", 2, 1);
    gift("a", 7, 1);
    test::advance(1s);
    gift("a", 8, 2);
    gift("dear", 9, 1);
    gift("c", 7, 1);
    gift("d", 7, 1);
    gift("c", 7, 4);
    EXPECT_EQ(banners(), "a1 a2 | c5 d1 dear1");
    test::advance(1s);
    EXPECT_EQ(area().giftEffectList()[0]->pos(), QPoint(5, 0));
    EXPECT_EQ(area().giftEffectList()[1]->pos(), QPoint(5, 65));
    test::advance(1100ms);
    EXPECT_EQ(banners(), "a2 c5 | d1 dear1");
    EXPECT_TRUE(test::isShowing("x5"));
    test::advance(1min);
    EXPECT_EQ(banners(), "|");
}

TEST_F(Effects, AComboKeepsItsBannerUnlessThatIsLeaving) {
    gift("a", 7, 1200);
    test::advance(2s);
    gift("a", 7, 11145);
    test::advance(2999ms);
    EXPECT_EQ(banners(), "a12345 |");
    EXPECT_TRUE(test::isShowing("x9999"));
    test::advance(50ms);
    gift("a", 7, 7);
    test::advance(1s);
    EXPECT_EQ(banners(), "a7 |");
}

// The counter grows about its middle and settles where it was, also when a combo widens it meanwhile.
TEST_F(Effects, AComboPulsesTheCounterAboutItsMiddle) {
    gift("a", 7, 1);
    test::advance(1s);
    const QWidget* counter = firstCounter();
    ASSERT_TRUE(counter);
    const QRect resting = counter->geometry();
    gift("a", 7, 3);
    test::advance(ui::frameInterval + 100ms);
    EXPECT_NEAR(counter->width(), resting.width() * 1.5, 2);
    EXPECT_NEAR(counter->geometry().center().x(), resting.center().x(), 1);
    EXPECT_NEAR(counter->geometry().center().y(), resting.center().y(), 1);
    gift("a", 7, 6);
    test::advance(1s);
    EXPECT_TRUE(test::isShowing("x10"));
    EXPECT_EQ(counter->geometry(), QRect(resting.topLeft(), QSize(resting.width() + 15, resting.height())));
}

// The counter lies straight on the camera's picture, which may be as bright as its yellow: its outline keeps
// each glyph readable there, as the header's cards keep their text.
TEST_F(Effects, AComboCountAndTheHeaderReadOverABrightCamera) {
    constexpr double leastContrast = 4.5;
    constexpr QColor comboYellow(0xFF, 0xD6, 0x00);
    // A sunlit picture: white sky over a yellow field.
    room->setGradient({ui::rgb(0xFFFFFF), ui::rgb(0xFFF4B8), ui::rgb(0xFFE45C)});
    gift("a", 7, 1);
    gift("a", 7, 1235);
    test::advance(2s);
    ASSERT_TRUE(test::isShowing("x1236"));
    const QWidget* counter = firstCounter();
    ASSERT_TRUE(counter);
    const QImage shot = test::screenshot();
    test::keepScreenshot("combo-over-bright-camera", shot);
    for (const QWidget* glyph : counter->findChildren<QWidget*>()) {
        const std::optional<double> contrast = contrastOf(shot, glyph, comboYellow, 3);
        ASSERT_TRUE(contrast.has_value()) << glyph->accessibleDescription().toStdString();
        EXPECT_GE(*contrast, leastContrast) << glyph->accessibleDescription().toStdString();
    }
    for (const QString text : {"直播准备中", "人数:", "0"}) {
        const QWidget* label = test::find(text);
        const std::optional<double> contrast = contrastOf(shot, label, Qt::white, 2);
        ASSERT_TRUE(contrast.has_value()) << text.toStdString();
        EXPECT_GE(*contrast, leastContrast) << text.toStdString();
    }
}

// Every text of the room that lies over the camera's picture, the chat's lines of each kind, the gift banner
// and the firework's tip, reads at 4.5:1 or more against what lies right around its strokes, over a sunlit
// picture and over a plain yellow and a plain green one.
TEST_F(Effects, EveryTextOverTheCameraReadsOverAnyPicture) {
    constexpr double leastContrast = 4.5;
    room->chat->addMessage(test::command(R"({"fromname":"阿柴","content":"主播好"})"), kx::MessageType::chat);
    room->chat->addMessage(test::command(R"({"fromname":"场控","permission":10,"content":"欢迎新朋友"})"),
                           kx::MessageType::chat);
    room->chat->addMessage(test::command(R"({"data":{"nickname":"星河","count":3,"name":"玫瑰"}})"),
                           kx::MessageType::gift);
    room->chat->addMessage(test::command(R"({"data":{"vname":"小鹿"}})"), kx::MessageType::welcome);
    room->chat->addMessageTip("系统公告：文明直播", QColor(204, 153, 255));
    room->chat->addMessageTip("阿柴送给主播1个时长礼物", ui::rgb(0xFF9966));
    firework("烟花客", 1, 300);
    test::advance(3s);
    const QWidget* rows = room->chat;
    const QWidget* banners = &area();
    const QWidget* tip = room->fireworks;
    const struct {
        const QWidget* within;
        const char* text;
        QColor ink;
    } texts[] = {
        {rows, "阿柴：主播好", QColor(248, 248, 248)},
        {rows, " 场控：欢迎新朋友", QColor(254, 67, 0)},
        {rows, "星河给主播送3个玫瑰", QColor(255, 214, 0)},
        {rows, "欢迎小鹿进入直播间", QColor(125, 226, 209)},
        {rows, "系统公告：文明直播", QColor(204, 153, 255)},
        {rows, "阿柴送给主播1个时长礼物", ui::rgb(0xFF9966)},
        {banners, "星河", Qt::white},
        {banners, "送出玫瑰", ui::rgb(0xFFD600)},
        {banners, "烟花客", Qt::white},
        {banners, "点燃了烟花", ui::rgb(0xFFD600)},
        {tip, "烟花客", Qt::white},
        {tip, "烟花", QColor(156, 156, 156)},
    };
    const struct {
        const char* name;
        QList<QColor> gradient;
    } pictures[] = {{"bright", {ui::rgb(0xFFFFFF), ui::rgb(0xFFF4B8), ui::rgb(0xFFE45C)}},
                    {"yellow", {QColor(255, 255, 0), QColor(255, 255, 0)}},
                    {"green", {QColor(0, 255, 0), QColor(0, 255, 0)}}};
    for (const auto& picture : pictures) {
        room->setGradient(picture.gradient);
        test::settleUi();
        const QImage shot = test::screenshot();
        test::keepScreenshot(std::string("texts-over-") + picture.name, shot);
        for (const auto& text : texts) {
            const auto found = text.within->findChildren<QWidget*>();
            const auto widget = std::ranges::find_if(found, [&](const QWidget* child) {
                return child->isVisible() && child->accessibleName() == text.text;
            });
            ASSERT_NE(widget, found.end()) << text.text;
            const auto* row = dynamic_cast<const kx::MPMessageCell*>(*widget);
            const std::optional<double> contrast =
                contrastOf(shot, *widget, text.ink, 2, row ? textOf(*row) : QRect());
            ASSERT_TRUE(contrast.has_value()) << text.text << " over " << picture.name;
            EXPECT_GE(*contrast, leastContrast) << text.text << " over " << picture.name;
        }
    }
}

// Two senders who keep giving hold both places on show; what arrives meanwhile must not pile up for ever.
TEST_F(Effects, TheOldestWaitingBannersGiveWayToTheNewest) {
    gift("a", 7, 1);
    gift("b", 7, 1);
    for (int sender = 1; sender <= 30; ++sender) {
        gift(QString("s%1").arg(sender), 7, 1);
        if (sender % 5 == 0) {
            firework("甲", 3, 60);
        }
        test::advance(2s);
        gift("a", 7, 1);
        gift("b", 7, 1);
    }
    // Of the thirty gifts and six fireworks that waited, the twenty latest still do (a firework shows as
    // "0"), and those that gave way are gone.
    EXPECT_EQ(banners(),
              "a31 b31 | s151 0 s161 s171 s181 s191 s201 0 s211 s221 s231 s241 s251 0 s261 s271 s281 "
              "s291 s301 0");
    EXPECT_EQ(
        std::ranges::count_if(area().children(),
                              [](QObject* child) { return dynamic_cast<kx::MPBaseEffectView*>(child); }),
        22);
    test::advance(2min);
    EXPECT_EQ(banners(), "|");
}

// In a flood the waiting list stays full, and each new firework pushes out the oldest waiting one.
TEST_F(Effects, AFloodOfFireworksShowsTheNewestInTheirOrder) {
    gift("a", 7, 1);
    gift("b", 7, 1);
    for (int number = 1; number <= 50; ++number) {
        firework(QString("f%1").arg(number), 3, 60);
    }
    const auto shownNames = [&] {
        QStringList names;
        for (const kx::MPBaseEffectView* banner : area().giftEffectList()) {
            names << banner->findChildren<ui::Label*>().first()->text();
        }
        return names.join(' ');
    };
    test::advance(3200ms);
    EXPECT_EQ(shownNames(), "f31 f32");
    test::advance(10s);
    EXPECT_EQ(shownNames(), "f33 f34");
    EXPECT_EQ(area().giftEffectWaitList().size(), 16U);
}

TEST_F(Effects, AFireworksBannerStaysTenSecondsAndTakesNoGift) {
    firework("nameless", 0, 60);
    firework("甲", 3, 60);
    gift("", 0, 1);
    EXPECT_EQ(banners(), "0 1 |");
    test::advance(9999ms);
    EXPECT_TRUE(test::isShowing("点燃了黄金烟花"));
    test::advance(101ms);
    EXPECT_EQ(banners(), "|");
}

TEST_F(Effects, TheFireworkBadgeCountsStepsAndNeverFreezes) {
    firework("甲", 3, 300);
    EXPECT_TRUE(test::isShowing("299s"));
    firework("甲", 4, 50);
    firework("乙", 9, 3);
    firework("丙", 2, 100);
    test::click(room->fireworks);
    EXPECT_TRUE(test::isShowing("firework_9"));
    test::advance(3s);
    EXPECT_TRUE(test::isShowing("97s"));
    EXPECT_TRUE(room->fireworks->getFireworkModelByUid("乙"));

    room->chat->explodeFirework({{"uid", "乙"}});
    room->chat->explodeFirework({{"uid", "丙"}});
    EXPECT_FALSE(room->fireworks->getFireworkModelByUid("乙"));
    EXPECT_TRUE(test::isShowing("297s"));  // It skipped the second in which another ran out.
    test::advance(297s);
    EXPECT_TRUE(room->fireworks->isHidden());
}

// The badge lies under the hearts, which repaint it on every frame, and paints a picture of its parts: it
// still shows what its parts show, drawn afresh, as it counts down and steps to a firework of another
// picture.
TEST_F(Effects, TheFireworkBadgeUnderTheHeartsShowsWhatItsPartsShow) {
    const auto drawnAfresh = [&](const QString& uid) {
        const kx::KXFireWorkModel shown = *room->fireworks->getFireworkModelByUid(uid);
        kx::MPFireworkTip twin(&window, room->fireworks->geometry());
        // It counts its first second at once.
        twin.addFirework(
            {.uid = shown.uid, .name = shown.name, .lefttime = shown.lefttime + 1, .bp = shown.bp});
        return twin.grab().toImage();
    };
    firework("甲", 3, 300);
    firework("乙", 9, 100);
    for (int heart = 0; heart < 30; ++heart) {
        room->likes->showLikeWithColor(QColor(255, 79, 0), heart * 100ms);
    }
    test::advance(ui::frameInterval);
    const QImage first = room->fireworks->grab().toImage();
    test::advance(2500ms);
    ASSERT_FALSE(hearts().empty());
    const QImage counted = room->fireworks->grab().toImage();
    EXPECT_TRUE(counted != first);
    EXPECT_TRUE(counted == drawnAfresh("甲"));
    test::click(room->fireworks);
    test::advance(ui::frameInterval * 3);
    EXPECT_TRUE(test::isShowing("firework_9"));
    EXPECT_TRUE(room->fireworks->grab().toImage() == drawnAfresh("乙"));
}

// A room of many senders, or a server that makes them up, must not grow the badge's lists for ever.
TEST_F(Effects, TheFireworkBadgeKeepsTwentyPendingAndTwentyRunOut) {
    const auto kept = [&](const QString& prefix, int first, int last) {
        QStringList missing;
        for (int number = first; number <= last; ++number) {
            if (!room->fireworks->getFireworkModelByUid(prefix + QString::number(number))) {
                missing << prefix + QString::number(number);
            }
        }
        return missing;
    };
    // Each runs out at once, as the badge starts.
    for (int number = 1; number <= 25; ++number) {
        firework(QString("out%1").arg(number), 5, 1);
    }
    EXPECT_TRUE(room->fireworks->isHidden());
    EXPECT_EQ(kept("out", 1, 5), QStringList({"out1", "out2", "out3", "out4", "out5"}));
    EXPECT_TRUE(kept("out", 6, 25).isEmpty());

    firework("top", 9, 300);
    firework("low", 2, 300);
    for (int number = 1; number <= 25; ++number) {
        firework(QString("s%1").arg(number), 5, 300);
    }
    EXPECT_FALSE(room->fireworks->getFireworkModelByUid("low"));
    EXPECT_TRUE(room->fireworks->getFireworkModelByUid("top"));
    EXPECT_EQ(kept("s", 1, 6).size(), 6);
    EXPECT_TRUE(kept("s", 7, 25).isEmpty());
    EXPECT_TRUE(test::isShowing("firework_9"));
}

TEST_F(Effects, LikesFloatUpOneHeartATickAndVanish) {
    room->likes->recvData({{"total", 80}, {"tm", 2000}});
    room->likes->recvData({{"total", 70}, {"tm", -850}});
    EXPECT_EQ(room->likes->totalHit(), 70);
    test::advance(1099ms);
    ASSERT_EQ(hearts().size(), 10);
    EXPECT_LT(hearts().front().pos().y(), hearts().back().pos().y());
    test::advance(2500ms);
    EXPECT_EQ(hearts().size(), 30);
    test::advance(6s);
    EXPECT_TRUE(hearts().empty());

    for (int batch = 0; batch < 200; ++batch) {
        room->likes->recvData({{"tm", std::numeric_limits<qint64>::max()}});
    }
    test::advance(500ms);
    EXPECT_EQ(hearts().size(), 5);
}

// The field that the hearts fly in draws them all; each must show where it stands, in the field drawn alone
// and in the window on the screen, at any scale of the screen.
TEST_F(Effects, EachHeartIsDrawnWhereItFlies) {
    room->likes->showLikeWithColor(QColor(0, 163, 223), 0s);
    room->likes->showLikeWithColor(QColor(255, 79, 0), 1500ms);
    test::advance(2s);
    ASSERT_EQ(hearts().size(), 2);
    const QImage picture = room->likes->grab().toImage();
    const QImage onScreen = shownOnScreen();
    // Between the lobes, a little above the tip.
    const QPoint middle(kx::MPHeartFlyView::side / 2, 20);
    for (const auto& [shown, within] :
         {std::pair<const QImage&, const QWidget*>{picture, room->likes}, {onScreen, &window}}) {
        const QColor early = shownAt(shown, within, inHearts(hearts().front().pos() + middle, within));
        const QColor late = shownAt(shown, within, inHearts(hearts().back().pos() + middle, within));
        EXPECT_GT(early.blue(), early.red() + 60) << early.name().toStdString();
        EXPECT_GT(late.red(), late.blue() + 60) << late.name().toStdString();
    }
}

// What the window shows follows the hearts through the field's repaint on each beat; and the beat stops with
// the last of them.
TEST_F(Effects, TheHeartsFieldRepaintsOnEachBeatUntilTheLastHasLanded) {
    room->likes->showLikeWithColor(QColor(0, 163, 223), 0s);
    test::advance(100ms);
    ASSERT_EQ(hearts().size(), 1);
    auto* paints = new PaintCount(room->likes->heartField());
    constexpr int beats = 10;
    for (int beat = 0; beat < beats; ++beat) {
        test::advance(ui::frameInterval);
    }
    EXPECT_GE(paints->paints, beats);
    test::advance(7s);
    ASSERT_TRUE(hearts().empty());
    paints->paints = 0;
    test::advance(1s);
    EXPECT_EQ(paints->paints, 0);
}

// The field repaints only where its hearts were and are: a heart at the bottom leaves the field's top
// unpainted, and a heart that has flown on leaves no trace where it stood, on the screen, however far it
// went in a beat.
TEST_F(Effects, TheHeartsFieldRepaintsWhereItsHeartsWereAndAre) {
    const QPoint middle(kx::MPHeartFlyView::side / 2, 20);
    room->likes->showLikeWithColor(QColor(0, 163, 223), 0s);
    test::advance(300ms);
    ASSERT_EQ(hearts().size(), 1);
    const QRect start = hearts().front().geometry();
    const QPoint startInWindow = inHearts(start.topLeft() + middle, &window);
    const auto shown = [&](const QPoint& point) { return shownAt(shownOnScreen(), &window, point); };
    const QColor drawn = shown(startInWindow);
    ASSERT_GT(drawn.blue(), drawn.red() + 60) << drawn.name().toStdString();

    auto* painted = new PaintedRects(room->likes->heartField());
    test::advance(ui::frameInterval * 2);
    ASSERT_FALSE(painted->rects.isEmpty());
    for (const QRect& rect : painted->rects) {
        EXPECT_FALSE(rect.contains(QPoint(0, 0))) << rect.y() << " " << rect.height();
    }
    // A main thread held up for a while: the next beat moves the heart a long way at once. Its height falls
    // evenly along a course that drops 134 points or more, two fifths of which it has flown by then on the
    // slowest course, so that it has left its square whatever course it drew (1.5 s left some inside).
    platform::clock::advance(2500ms);
    test::advance(ui::frameInterval);
    ASSERT_EQ(hearts().size(), 1);
    ASSERT_FALSE(hearts().front().geometry().intersects(start));
    const QColor left = shown(startInWindow);
    EXPECT_LT(left.blue(), left.red() + 60) << left.name().toStdString();

    // Hearts taking off and landing between beats and on them: the window shows what a whole repaint shows.
    for (int heart = 0; heart < 20; ++heart) {
        room->likes->showLikeWithColor(QColor(255, 79, 0), heart * 170ms);
    }
    for (const auto step : {700ms, 1300ms, 2900ms, 1100ms, 3700ms}) {
        platform::clock::advance(step);
        test::advance(ui::frameInterval);
        const QImage bounded = shownOnScreen();
        room->likes->update();
        test::advance(platform::Duration::zero());
        EXPECT_TRUE(bounded == shownOnScreen()) << step.count();
    }
}

TEST_F(Effects, OwnTapsAreKeptUntilTheyCanBeSent) {
    room->likes->likeBtn()->show();
    for (int tap = 0; tap < 5; ++tap) {
        test::click(room->likes->likeBtn());
    }
    test::advance(3s);
    joinChat();
    test::click(room->likes->likeBtn());
    test::advance(9s);
    EXPECT_TRUE(test::waitUntil([&] { return room->likes->totalHit() == 6; }));
    EXPECT_EQ(chatServer.received("like").size(), 1U);
}

}  // namespace
