// How fast the chat client parses commands, and what a room with all its overlays costs at a busy rate and
// in a flood: the main thread's CPU, its longest stall, and how long a line waits from leaving the chat
// server to the first paint of its row. Also what the longest of the rows that a viewer may send costs to
// compose and lay out, and what a hundred views of large animated pictures cost the window.

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/Classes/Live/Overlays/Chat/MPMessage.h"
#include "app/Classes/Live/Overlays/Chat/MPMessageCell.h"
#include "app/Network/Barrage/FrameReader.h"
#include "benchmarks/support/Figures.h"
#include "platform/core/MainQueue.h"
#include "standins/base/HttpServer.h"
#include "standins/chat/ChatAudience.h"
#include "standins/chat/HostileChat.h"
#include "tests/support/Gifs.h"
#include "tests/support/Sandbox.h"
#include "tests/support/chat/ChatTest.h"
#include "tests/support/chat/NewerEmoji.h"
#include "tests/support/chat/room/OverlayRoom.h"
#include "tests/support/ui/OffscreenApplication.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/RichLabel.h"
#include "ui/pages/Window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int rounds = 50'000;
constexpr std::size_t deliveryBytes = 1460;

struct Rate {
    const char* name;  ///< In the figures' names.
    std::chrono::microseconds pace;
};
/// A busy room, and a flood that no list can show line by line.
constexpr Rate busyRoom{"200", 5ms};
constexpr Rate flood{"10k", 100us};
constexpr auto roomTime = 10s;
constexpr auto settleTime = 500ms;
/// For the rest of a flood to be shown after the audience has gone quiet.
constexpr auto drainLimit = 60s;
constexpr auto lastLineInterval = 100ms;
/// What a chat line leaves free of the screen's width.
constexpr int widthBesideLines = 140;

double mainThreadSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Watches every label that the window paints, from outside the list: a line that the audience numbered
/// is shown when the label that holds its number first gets a paint event.
class PaintedLines : public QObject {
public:
    PaintedLines() { qApp->installEventFilter(this); }
    ~PaintedLines() override { qApp->removeEventFilter(this); }

    /// On the audience's thread.
    void sent(std::size_t act) {
        const auto now = Clock::now();
        const std::scoped_lock lock(mutex_);
        if (act >= sentAt_.size()) {
            sentAt_.resize(act + 1);
            shown_.resize(act + 1);
        }
        sentAt_[act] = now;
    }

    std::size_t sentCount() const {
        const std::scoped_lock lock(mutex_);
        return sentAt_.size();
    }
    bool wasShown(std::size_t act) const {
        const std::scoped_lock lock(mutex_);
        return act < shown_.size() && shown_[act];
    }
    Clock::duration longestWait() const { return longestWait_; }

    /// A line is shown when what shows its text paints on screen: the row's cell, which draws the row's
    /// picture, or a text label that the window shows. A label drawn into a row's picture paints out of
    /// sight, before the window shows it.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<const QWidget*>(object);
            if ((dynamic_cast<const kx::MPMessageCell*>(object) ||
                 dynamic_cast<const ui::RichLabel*>(object)) &&
                widget->isVisible()) {
                painted(widget->accessibleName());
            }
        }
        return false;
    }

private:
    void painted(const QString& text) {
        const qsizetype mark = text.lastIndexOf('#');
        bool isNumber = false;
        const auto act = static_cast<std::size_t>(text.mid(mark + 1).toULongLong(&isNumber));
        if (mark < 0 || !isNumber) {
            return;
        }
        const auto now = Clock::now();
        const std::scoped_lock lock(mutex_);
        if (act < sentAt_.size() && !shown_[act]) {
            shown_[act] = true;
            longestWait_ = std::max(longestWait_, now - sentAt_[act]);
        }
    }

    mutable std::mutex mutex_;
    std::vector<Clock::time_point> sentAt_;  ///< By act.
    std::vector<bool> shown_;
    Clock::duration longestWait_{};
};

/// An animated GIF of 400 x 400 pixels and 25 frames, black and white in turn: 2.3 MB, as a large gift's.
std::string largeGif() {
    return test::blinkingGif(400, 400, 25);
}

/// The longest gap between the firings of a timer that is due every millisecond, and the most that the main
/// thread worked in one such gap: a loaded machine stretches the one, not the other.
class StallProbe {
public:
    StallProbe() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const auto previous = std::exchange(last_, Clock::now());
            longest_ = std::max(longest_, last_ - previous);
            const double worked = std::exchange(lastWork_, mainThreadSeconds());
            longestWork_ = std::max(longestWork_, lastWork_ - worked);
        });
        timer_.start(1ms);
    }

    Clock::duration longest() const { return longest_; }
    double longestWorkSeconds() const { return longestWork_; }

private:
    QTimer timer_;
    Clock::time_point last_ = Clock::now();
    Clock::duration longest_{};
    double lastWork_ = mainThreadSeconds();
    double longestWork_ = 0;
};

class ChatBenchmark : public test::ChatTest {
public:
    void TestBody() override {
        joinChat();
        measureParsing();
        measureInflatedFrames();
        measureHostileRows();
        measurePictures();
        window_.show();
        window_.setRootPage(new test::OverlayRoom);
        runFor(settleTime);
        measureRoom(busyRoom);
        measureRoom(flood);
    }

private:
    /// Half of the commands compressed, in deliveries that split frames, with no room to hand them to.
    void measureParsing() {
        const nlohmann::json line = {{"cmdid", "chatmessage"},
                                     {"fromuid", 2001},
                                     {"fromname", "山间清风"},
                                     {"content", "主播好[微笑]"},
                                     {"pos", 3},
                                     {"slevel", 12},
                                     {"permission", 1}};
        const nlohmann::json gift = {
            {"cmdid", "Gift.Use"},
            {"data",
             {{"roomid", standins::demo::roomId}, {"nickname", "阿柴"}, {"name", "礼盒"}, {"count", 5}}}};
        const std::string round =
            standins::encodeChatFrame(line, false) + standins::encodeChatFrame(gift, true);
        std::string stream;
        for (int count = 0; count < rounds; ++count) {
            stream += round;
        }
        kx::KXBarrageDelegate delegate;
        client.setBarrageDelegate(&delegate);

        const auto start = Clock::now();
        for (std::size_t at = 0; at < stream.size(); at += deliveryBytes) {
            client.socketDidReadData(std::string_view(stream).substr(at, deliveryBytes));
        }
        platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, 10min);
        bench::report("chat.parse_commands_per_s", 2 * rounds / Seconds(Clock::now() - start).count());
    }

    /// Frames of a few kilobytes that inflate to the bound: the processor's time for each kilobyte received.
    void measureInflatedFrames() {
        constexpr int frames = 10;
        const std::string bomb = standins::inflationBomb(kx::FrameReader::maxInflatedBytes - 1024);
        kx::KXBarrageDelegate delegate;
        client.setBarrageDelegate(&delegate);
        const double cpuBefore = bench::cpuSeconds();
        for (int count = 0; count < frames; ++count) {
            client.socketDidReadData(bomb);
        }
        platform::mainQueue().runUntil([&] { return client.hasReadEverything(); }, 10min);
        bench::report("chat.inflated_cpu_ms_per_kb",
                      (bench::cpuSeconds() - cpuBefore) * 1000 / (frames * bomb.size() / 1024.0));
        client.setBarrageDelegate(nullptr);
    }

    /// A row is made on the main thread when it comes into sight: the slowest of these lines, each made a few
    /// times over, in the main thread's own time. Apart, made and drawn, the lines that draw a picture of the
    /// colour font for each cluster, up to the bound: keycaps, skin tones, and the emoji that the bound has
    /// always counted.
    static void measureHostileRows() {
        constexpr int repeats = 5;
        const QString woman = QString::fromUcs4(U"\U0001F469");
        const std::vector<std::pair<QString, QString>> lines{
            {"甲", QString("a").repeated(1 << 20)},
            {"甲", woman + QString("\u200D" + woman).repeated(4999) + "\uFE0F"},
            {"甲", "a" + QString("\u0301").repeated(10'000)},
            {"甲", QString("字").repeated(64 << 10)},
            {QString("名").repeated(64 << 10), "你好"},
        };
        // Lines that draw a picture of the colour font for each of their clusters.
        const QString keycap("1\uFE0F\u20E3");
        const QString tone = QString::fromUcs4(U"\U0001F3FB");
        const std::vector<std::pair<QString, QString>> colourLines{
            {keycap.repeated(21), keycap.repeated(1000)},
            {tone.repeated(21), tone.repeated(1000)},
            {"甲", QString::fromUcs4(U"\U0001F44D") + QString::fromUcs4(U"\U0001F3FF").repeated(1000)},
            {"甲", QString::fromUcs4(U"\U0001F602").repeated(1000)},
        };
        const int lineWidth = ui::screenSize().width() - widthBesideLines;
        // Made, and where `isDrawn` drawn once as its cell draws it.
        const auto slowest = [lineWidth](const std::vector<std::pair<QString, QString>>& texts,
                                         bool isDrawn) {
            double seconds = 0;
            for (const auto& [name, content] : texts) {
                const QJsonObject command{{"fromname", name}, {"content", content}};
                for (int count = 0; count < repeats; ++count) {
                    const double before = mainThreadSeconds();
                    const kx::MPMessage row(kx::MessageType::chat, command, lineWidth);
                    if (isDrawn) {
                        ui::RichLabel label(nullptr);
                        label.setText(row.text(), row.textLayout());
                        label.resize(row.contentFrame().size());
                        label.grab();
                    }
                    seconds = std::max(seconds, mainThreadSeconds() - before);
                }
            }
            return seconds;
        };
        // Pictures of the colour font that Qt's tables do not know, beside those that they do: one symbol,
        // and as many different emoji as the font's pictures are. A picture is drawn more slowly the first
        // time.
        const QString newer = test::newerEmoji();
        const QString pictures = test::colourFontPictures();
        const std::vector<std::pair<QString, QString>> unknownLines{
            {newer.left(2).repeated(24), newer.left(2).repeated(1000)},
            {newer, newer.repeated(50)},
            {pictures, pictures.repeated(48)},
        };
        QString faces;
        for (char32_t face = 0x1F600; face < 0x1F600 + pictures.size() / 2; ++face) {
            faces += QString::fromUcs4(&face, 1);
        }
        const std::vector<std::pair<QString, QString>> knownLines{
            {"甲", QString("\u2705").repeated(1000)},
            {faces, faces.repeated(48)},
        };
        bench::report("chat.hostile_row_ms", slowest(lines, false) * 1000);
        bench::report("chat.colour_row_drawn_ms", slowest(colourLines, true) * 1000);
        bench::report("chat.unknown_colour_row_drawn_ms", slowest(unknownLines, true) * 1000);
        bench::report("chat.known_colour_row_drawn_ms", slowest(knownLines, true) * 1000);
    }

    /// A hundred views, each of its own GIF of 2.3 MB, and a hundred of one, as a room's gifts and avatars
    /// may come: the main thread's time to make the views and ask for their pictures, then, until all are
    /// shown, its time, its longest stall and the most that it worked in one turn.
    static void measurePictures() {
        constexpr int views = 100;
        standins::HttpServer server({});
        const std::string gif = largeGif();
        server.route("/gift.gif", [&gif](const auto&) { return standins::HttpReply{200, gif, "image/gif"}; });
        QWidget page;
        page.resize(ui::screenSize());
        page.show();
        int shown = 0;
        const double before = mainThreadSeconds();
        for (int index = 0; index < 2 * views; ++index) {
            auto* view = new ui::ImageView(&page);
            view->setGeometry(index % 10 * 30, index % views / 10 * 30, 30, 30);
            const std::string query = index < views ? std::to_string(index) : "one";
            view->setImageUrl(QString::fromStdString(server.url() + "/gift.gif?" + query), {},
                              [&shown](const QPixmap&) { ++shown; });
        }
        const double asked = mainThreadSeconds();
        const StallProbe stalls;
        const auto deadline = Clock::now() + 1min;
        while (shown < 2 * views && Clock::now() < deadline) {
            runFor(1ms);
        }
        bench::report("chat.pictures_asked_ms", (asked - before) * 1000);
        bench::report("chat.pictures_main_ms", (mainThreadSeconds() - asked) * 1000);
        bench::report("chat.pictures_stall_ms", Seconds(stalls.longest()).count() * 1000);
        bench::report("chat.pictures_turn_ms", stalls.longestWorkSeconds() * 1000);
    }

    /// The audience at that rate for roomTime, and then until the client has read all it sent: once for the
    /// main thread's time, the process's and the lines' waits, and once more for the stalls. The stall probe
    /// wakes the main thread every millisecond, which cost it 0.02 to 0.04 core at the busy rate, measured,
    /// a fifth of the room's own time or more; it stays out of the spell whose time counts.
    void measureRoom(const Rate& rate) {
        const auto figure = [&rate](const char* name) {
            return std::string("chat.room_") + rate.name + "_" + name;
        };
        {
            PaintedLines lines;
            const double cpuBefore = bench::cpuSeconds();
            const double mainBefore = mainThreadSeconds();
            const double seconds = playAudience(rate, lines);
            const double mainSeconds = mainThreadSeconds() - mainBefore;
            const double cpuSeconds = bench::cpuSeconds() - cpuBefore;
            awaitLastLine(lines);
            bench::report(figure("commands_per_s"), static_cast<double>(lines.sentCount()) / seconds);
            bench::report(figure("main_cores"), mainSeconds / seconds);
            bench::report(figure("cores"), cpuSeconds / seconds);
            bench::report(figure("lag_ms"), Seconds(lines.longestWait()).count() * 1000);
        }
        PaintedLines lines;
        const StallProbe stalls;
        playAudience(rate, lines);
        awaitLastLine(lines);
        bench::report(figure("stall_ms"), Seconds(stalls.longest()).count() * 1000);
    }

    /// The audience at that rate for roomTime; returns the seconds that it took on the wall clock.
    double playAudience(const Rate& rate, PaintedLines& lines) {
        const auto start = Clock::now();
        {
            const standins::ChatAudience audience(chatServer, api, standins::demo::roomId, rate.pace,
                                                  [&lines](std::size_t act) { lines.sent(act); });
            runFor(roomTime);
        }
        return Seconds(Clock::now() - start).count();
    }

    /// The server may still hold commands that the client has not read. A line sent after them is shown
    /// once they have been taken; it is sent again until it is, should a bound on commands drop it.
    void awaitLastLine(PaintedLines& lines) {
        const auto deadline = Clock::now() + drainLimit;
        for (std::size_t act = lines.sentCount(); !lines.wasShown(act) && Clock::now() < deadline;) {
            act = lines.sentCount();
            lines.sent(act);
            chatServer.broadcast(standins::demo::roomId, {{"cmdid", "chatmessage"},
                                                          {"fromuid", 2001},
                                                          {"fromname", "山间清风"},
                                                          {"content", "#" + std::to_string(act)}});
            const auto resend = Clock::now() + lastLineInterval;
            while (!lines.wasShown(act) && Clock::now() < resend) {
                runFor(1ms);
            }
        }
        runFor(settleTime);
    }

    ui::Window window_;
};

}  // namespace

int main(int argc, char** argv) {
    const test::Sandbox sandbox;
    const test::OffscreenApplication application(argc, argv);
    // The client writes a console line for each command.
    if (!std::freopen("/dev/null", "w", stderr)) {
        return 1;
    }
    ChatBenchmark().TestBody();
    return testing::Test::HasFailure() ? 1 : 0;
}
