#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <bit>
#include <filesystem>
#include <iostream>
#include <map>

#include <gmock/gmock.h>
#include <zlib.h>

#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "standins/api/HostileServer.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/HttpServer.h"
#include "tests/support/Gifs.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/SilentServer.h"
#include "tests/support/Turns.h"
#include "tests/support/Wait.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/ImageView.h"
#include "ui/pictures/PictureCatalogue.h"
#include "ui/pictures/PictureFile.h"
#include "ui/pictures/PictureWorkers.h"
#include "ui/pictures/Pictures.h"
#include "ui/pictures/WebAnimation.h"
#include "ui/pictures/WebImageLoader.h"

namespace {

bool isBlank(const QImage& image) {
    QImage blank(image.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return image.convertToFormat(blank.format()) == blank;
}

TEST(Pictures, EveryEntryDraws) {
    constexpr int cell = 100;
    constexpr int columns = 14;
    const QStringList names = ui::pictureNames();
    QImage sheet(columns * cell, static_cast<int>(names.size() / columns + 1) * cell, QImage::Format_RGB32);
    sheet.fill(ui::rgb(0xA0A8B0));
    QPainter painter(&sheet);
    painter.setFont(ui::font(10));
    for (int index = 0; index < names.size(); ++index) {
        const QImage image = ui::picture(names[index]).toImage();
        EXPECT_FALSE(isBlank(image)) << names[index].toStdString();
        const QRect frame(index % columns * cell, index / columns * cell, cell, cell - 20);
        painter.drawImage(
            ui::placeContent(image.size(), frame.adjusted(8, 4, -8, 0), ui::ContentMode::aspectFit), image);
        painter.drawText(frame.adjusted(0, 0, 0, 18), Qt::AlignBottom | Qt::AlignHCenter, names[index]);
    }
    test::keepScreenshot("pictures", sheet);
}

TEST(Pictures, FamiliesComeFromOneTemplateAndFaultsAreReported) {
    const QString folder = QString::fromStdString(test::scratchFolder());
    const auto write = [&](const QString& name, const char* text) {
        QFile file(folder + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) > 0);
    };
    write("badge.svg", R"(<svg viewBox="0 0 1 1"><rect width="1" height="1" fill="{fill}"/></svg>)");
    write("a.json", R"({"level_{n}": {"svg": "badge.svg", "size": [4, 2], "range": [0, 3], "digits": 2,
                                     "each": {"fill": ["red", "blue"]}},
                        "dull": {"like": "level_00", "grey": true}, "typo": {"icon": "no_such_glyph"},
                        "gift": {"emoji": "🍎"}})");
    write("b.json", R"({"level_03": {}})");
    QStringList faults;
    const ui::PictureCatalogue catalogue(folder, [&](const QString& fault) { faults << fault; });

    EXPECT_EQ(catalogue.draw("level_01").pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(catalogue.draw("level_02").pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(catalogue.draw("dull").deviceIndependentSize(), QSizeF(4, 2));
    EXPECT_EQ(catalogue.draw("dull").pixelColor(1, 1).saturation(), 0);
    EXPECT_GT(catalogue.draw("gift").pixelColor(24, 28).saturation(), 100);
    catalogue.draw("typo");

    ui::setPictureFaultHandler([&](const QString& fault) { faults << fault; });
    EXPECT_FALSE(ui::picture("ui_close.png").isNull());
    EXPECT_TRUE(ui::findPicture("from a server").isNull());
    EXPECT_TRUE(ui::picture("misspelt").isNull());
    ASSERT_EQ(faults.size(), 3);
    EXPECT_TRUE(faults[0].contains("level_03") && faults[1].contains("no_such_glyph") &&
                faults[2].contains("misspelt"));
}

/// Serves each path as a picture of that colour.
void servePictures(standins::HttpServer& server) {
    server.route("/*", [](const standins::HttpRequest& request) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(request.path.substr(1).c_str()));
        QBuffer file;
        image.save(&file, "PNG");
        return standins::HttpReply{200, file.data().toStdString(), "image/png"};
    });
}

class WebImages : public test::WindowTest {
protected:
    WebImages() {
        platform::settings().set("tls.caFile", authority.caFile.string());
        servePictures(server);
        view->setGeometry(0, 100, 80, 80);
        view->setCornerRadius(40);
    }

    QString url(const char* path) const { return QString::fromStdString(server.url() + path); }

    /// Returns whether the picture came.
    bool load(const QString& address) {
        std::optional<bool> came;
        view->setImageUrl(address, ui::picture("ui_close"),
                          [&](const QPixmap& image) { came = !image.isNull(); });
        return test::waitUntil([&] { return came.has_value(); }) && *came;
    }

    standins::CertificateAuthority authority{test::scratchFolder()};
    standins::HttpServer server{{.tls = &authority}};
    ui::ImageView* view = new ui::ImageView(showPage());
};

TEST_F(WebImages, AreFetchedOnceAndOnlyFromATrustedWebServer) {
    const standins::CertificateAuthority unknown(test::scratchFolder());
    standins::HttpServer impostor({.tls = &unknown});
    EXPECT_FALSE(load(QString::fromStdString(impostor.url() + "/red")));
    EXPECT_TRUE(impostor.requests().empty());
    EXPECT_FALSE(load("file:///etc/hostname"));
    EXPECT_EQ(view->image().cacheKey(), ui::picture("ui_close").cacheKey());

    EXPECT_TRUE(load(url("/red")));
    EXPECT_TRUE(load(url("/red")));
    EXPECT_EQ(server.requests().size(), 1u);
    // At another size it is not in memory, and comes from the disk.
    view->setGeometry(0, 100, 60, 60);
    EXPECT_TRUE(load(url("/red")));
    EXPECT_EQ(server.requests().size(), 1u);
    view->setGeometry(0, 100, 80, 80);
    EXPECT_EQ(test::screenshot().pixelColor(40, 140), QColor(Qt::red));
    EXPECT_EQ(test::screenshot().pixelColor(2, 102), QColor(Qt::white));
}

// The authority is read once; a setting that names another file, or the file rewritten, removed or no longer
// named, is taken up. Each step asks a server not asked before: a connection once made keeps the trust that
// it was made with.
TEST_F(WebImages, TrustFollowsTheSettingAndTheFileThatItNames) {
    const standins::CertificateAuthority other(test::scratchFolder());
    int asked = 0;
    const auto loadFrom = [this, &asked](const standins::CertificateAuthority& signer) {
        standins::HttpServer server({.tls = &signer});
        servePictures(server);
        // Another address each time, should a port come round again, so that no answer comes from the cache.
        return load(QString::fromStdString(server.url() + "/red?" + std::to_string(++asked)));
    };
    EXPECT_TRUE(loadFrom(authority));
    platform::settings().set("tls.caFile", other.caFile.string());
    EXPECT_TRUE(loadFrom(other));

    const auto written = std::filesystem::last_write_time(other.caFile);
    std::filesystem::copy_file(authority.caFile, other.caFile,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(other.caFile, written + std::chrono::seconds(2));
    EXPECT_TRUE(loadFrom(authority));
    EXPECT_FALSE(loadFrom(other));

    // A copy that keeps the time, as a rewrite within one tick of the file system's clock does.
    const standins::CertificateAuthority third(test::scratchFolder());
    const auto kept = std::filesystem::last_write_time(other.caFile);
    std::filesystem::copy_file(third.caFile, other.caFile, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(other.caFile, kept);
    EXPECT_TRUE(loadFrom(third));
    EXPECT_FALSE(loadFrom(authority));

    // Gone, or no longer named: only the system's authorities are trusted.
    std::filesystem::remove(other.caFile);
    EXPECT_FALSE(loadFrom(third));
    std::filesystem::copy_file(third.caFile, other.caFile);
    EXPECT_TRUE(loadFrom(third));
    platform::settings().set("tls.caFile", "");
    EXPECT_FALSE(loadFrom(third));
}

// A server whose certificate names another host, has expired or signs itself is refused in the handshake:
// it is asked nothing, and the placeholder stays.
TEST_F(WebImages, ComeOnlyWithAFlawlessCertificateOfTheNamedAuthority) {
    using Flaw = standins::CertificateAuthority::Flaw;
    for (const Flaw flaw : {Flaw::none, Flaw::otherHost, Flaw::expired, Flaw::selfSigned}) {
        SCOPED_TRACE(static_cast<int>(flaw));
        const bool isTrusted = flaw == Flaw::none;
        const standins::CertificateAuthority signer(test::scratchFolder(), flaw);
        platform::settings().set("tls.caFile", signer.caFile.string());
        standins::HttpServer host({.tls = &signer});
        servePictures(host);
        // Another address each time, should a port come round again, so that no answer comes from the cache.
        const std::string path = "/red?" + std::to_string(static_cast<int>(flaw));
        EXPECT_EQ(load(QString::fromStdString(host.url() + path)), isTrusted);
        EXPECT_EQ(view->image().cacheKey() == ui::picture("ui_close").cacheKey(), !isTrusted);
        EXPECT_EQ(host.requests().size(), isTrusted ? 1U : 0U);
    }
}

/// The lines that Qt's warnings give while it lives.
class Warnings {
public:
    Warnings() { previous_ = qInstallMessageHandler(&Warnings::note); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    ~Warnings() {
        qInstallMessageHandler(previous_);
        lines().clear();
    }

    static QStringList& lines() {
        static QStringList noted;
        return noted;
    }

private:
    static void note(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) {
            lines() << message;
        }
    }

    QtMessageHandler previous_;
};

/// A one-bit picture of `side` pixels square: a few kilobytes, for every side.
std::string monochromePng(int side) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    QBuffer file;
    image.save(&file, "PNG", 0);
    return file.data().toStdString();
}

// A few kilobytes that hold a picture of a hundred megabytes, as a gift's address may name: one beyond the
// bound is refused before it is decoded, with the view's placeholder and one line; one within the bound is
// decoded at the size at which it is shown.
TEST_F(WebImages, AreDecodedNoLargerThanTheyAreShown) {
    const std::string bomb = monochromePng(5700);
    ASSERT_LT(bomb.size(), 16U << 10);
    server.route("/bomb.png", [bomb](const auto&) { return standins::HttpReply{200, bomb, "image/png"}; });
    server.route("/large.png", [](const auto&) {
        return standins::HttpReply{200, monochromePng(4000), "image/png"};
    });
    const Warnings warnings;
    EXPECT_FALSE(load(url("/bomb.png?sign=private")));
    EXPECT_EQ(view->image().cacheKey(), ui::picture("ui_close").cacheKey());
    ASSERT_EQ(warnings.lines().size(), 1);
    const QString& line = warnings.lines()[0];
    EXPECT_TRUE(line.contains("5700 x 5700") && line.contains("/bomb.png") && !line.contains("private"))
        << line.toStdString();

    ASSERT_TRUE(load(url("/large.png")));
    const QSize shown = (QSizeF(view->size()) * view->devicePixelRatioF()).toSize();
    EXPECT_EQ(view->image().size(), shown);
    EXPECT_EQ(ui::pointSize(view->image()), QSize(4000, 4000));
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::screenshot().pixelColor(40, 140) == view->image().toImage().pixelColor(0, 0); }));
    // A larger view of the same picture has it at its own size.
    auto* larger = new ui::ImageView(view->parentWidget());
    larger->setGeometry(0, 200, 160, 160);
    std::optional<bool> came;
    larger->setImageUrl(url("/large.png"), {}, [&](const QPixmap& image) { came = !image.isNull(); });
    ASSERT_TRUE(test::waitUntil([&] { return came.has_value(); }) && *came);
    EXPECT_EQ(larger->image().size(), shown * 2);
    EXPECT_EQ(warnings.lines().size(), 1);
}

/// A JPEG stored on its side, 300 x 100 with its left tenth blue, that its EXIF orientation turns upright.
std::string turnedJpeg() {
    QImage stored(300, 100, QImage::Format_RGB32);
    stored.fill(Qt::red);
    QPainter(&stored).fillRect(0, 0, 30, 100, Qt::blue);
    QBuffer file;
    stored.save(&file, "JPEG");
    // An APP1 segment of one entry: orientation (0x0112), a short, 6 (turned a quarter clockwise).
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(0)).append(char(exif.size() + 2)).append(exif);
    QByteArray bytes = file.data();
    return bytes.insert(2, segment).toStdString();
}

std::string twoFrameGif(int width, int height, std::optional<int> repeats = 0) {
    return test::blinkingGif(width, height, 2, repeats);
}

// A picture is decoded to cover its view in its own proportions, upright and each frame alike.
TEST_F(WebImages, KeepTheirShapeTurnedAndAnimated) {
    server.route("/turned.jpg", [](const auto&) {
        return standins::HttpReply{200, turnedJpeg(), "image/jpeg"};
    });
    server.route("/moving.gif", [](const auto&) {
        return standins::HttpReply{200, twoFrameGif(400, 200), "image/gif"};
    });
    const double ratio = view->devicePixelRatioF();
    // Upright it is 100 x 300: a view of 80 x 40 takes it at 80 x 240.
    view->setGeometry(0, 100, 80, 40);
    ASSERT_TRUE(load(url("/turned.jpg")));
    EXPECT_EQ(view->image().size(), (QSizeF(80, 240) * ratio).toSize());
    EXPECT_EQ(ui::pointSize(view->image()), QSize(100, 300));
    const QColor corner = view->image().toImage().pixelColor(2, 2);
    EXPECT_GT(corner.blue(), 200);
    EXPECT_LT(corner.red(), 50);

    view->setGeometry(0, 100, 80, 80);
    ASSERT_TRUE(load(url("/moving.gif")));
    const QSize firstFrame = view->image().size();
    EXPECT_EQ(firstFrame, (QSizeF(160, 80) * ratio).toSize());
    ASSERT_TRUE(test::waitUntil([&] { return view->image().toImage().pixelColor(0, 0) == Qt::white; }));
    EXPECT_EQ(view->image().size(), firstFrame);
    EXPECT_EQ(ui::pointSize(view->image()), QSize(400, 200));
}

TEST_F(WebImages, APictureThatDripsInFailsAtTheDeadline) {
    using namespace std::chrono_literals;
    const test::FrozenClock frozen;
    const standins::HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 10ms});
    std::optional<bool> came;
    view->setImageUrl(QString::fromStdString(drip.url() + "/slow.png"), ui::picture("ui_close"),
                      [&](const QPixmap& image) { came = !image.isNull(); });
    ASSERT_TRUE(test::waitUntil([&] { return drip.bodyBytesSent() > 0; }));
    const platform::TimePoint start = platform::clock::now();
    // Each step is shorter than the time-out, and bytes keep arriving between the steps.
    EXPECT_TRUE(test::advanceUntil([&] { return came.has_value(); }, 500ms, 50ms));
    const auto took = platform::clock::now() - start;
    EXPECT_FALSE(came.value_or(true));
    EXPECT_GE(took, 59s);
    EXPECT_LE(took, 61s);
    EXPECT_TRUE(test::waitUntil([&] { return drip.closedByClient() == 1; }));
}

// A head without end fails as soon as it passes its bound; one that drips in, within the bound, fails at the
// time-out. Either way the server sees its connection end at once, and the 30 s that follow cost neither
// CPU nor memory.
TEST_F(WebImages, AHeadWithoutEndClosesItsConnectionAtItsBoundOrAtTheTimeOut) {
    using namespace std::chrono_literals;
    using Head = standins::HostileServer::EndlessHead;
    const test::FrozenClock frozen;
    for (const Head head : {Head::line, Head::headers, Head::continues}) {
        for (const std::chrono::milliseconds drip : {0ms, 50ms}) {
            SCOPED_TRACE(testing::Message()
                         << "head " << static_cast<int>(head) << ", drip " << drip.count());
            const standins::HostileServer hostile({.dripInterval = drip, .endlessHead = head});
            std::optional<bool> came;
            view->setImageUrl(QString::fromStdString(hostile.url() + "/endless.png"), ui::picture("ui_close"),
                              [&](const QPixmap& image) { came = !image.isNull(); });
            ASSERT_TRUE(test::waitUntil([&] { return hostile.headBytesSent() > 0; }));
            if (drip > 0ms) {
                test::runFor(10 * drip);
                EXPECT_FALSE(came);
                test::advance(15s);
            }
            ASSERT_TRUE(test::waitUntil([&] { return came.has_value(); }));
            EXPECT_FALSE(*came);
            EXPECT_TRUE(test::waitUntil([&] { return hostile.closedByClient() == 1; }, 1s));

            const auto cpu = test::processCpuTime();
            const long resident = test::residentBytes();
            for (int second = 0; second < 30; ++second) {
                test::advance(1s);
                test::runFor(50ms);
            }
            EXPECT_LT(test::processCpuTime() - cpu, 500ms);
            EXPECT_LT(test::residentBytes() - resident, 4 << 20);
        }
    }
}

TEST_F(WebImages, ALateAnswerDoesNotReplaceANewerPicture) {
    server.script("/red", {.hold = true});
    view->setImageUrl(url("/red"));
    auto* other = new ui::ImageView(view->parentWidget());
    other->setImageUrl(url("/red"));
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests("/red").empty(); }));
    EXPECT_TRUE(load(url("/blue")));
    server.release();
    ASSERT_TRUE(test::waitUntil([&] { return !other->image().isNull(); }));
    EXPECT_EQ(view->image().toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(server.requests("/red").size(), 1u);
}

std::string encoded(const QImage& image, const char* format) {
    QBuffer file;
    image.save(&file, format);
    return file.data().toStdString();
}

/// A GIF whose frames, of one pixel each, lie on a logical screen of `screen`: a few bytes for each frame.
/// A frame may announce another size; its data still fills one pixel. Each restores what lay beneath it
/// when `restores`.
std::string hollowGif(QSize screen, int frames, QSize frame = {1, 1}, bool restores = false) {
    std::string gif = "GIF89a";
    const auto add16 = [&gif](int value) { gif += {char(value & 0xFF), char(value >> 8)}; };
    add16(screen.width());
    add16(screen.height());
    gif += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (int index = 0; index < frames; ++index) {
        // No delay, then a frame at the top left corner.
        gif += std::string("\x21\xF9\x04", 3) + char(restores ? 3 << 2 : 0);
        gif += std::string("\0\0\0\0\x2C\0\0\0\0", 9);
        add16(frame.width());
        add16(frame.height());
        // Codes of three bits: clear, the first colour, end.
        gif += std::string("\0\x02\x02\x44\x01\0", 6);
    }
    return gif + ';';
}

/// Writes bits as a JPEG's entropy-coded data: the first bit highest, a 0 after each 0xFF, ones at the end.
class JpegBits {
public:
    explicit JpegBits(std::string& out) : out_(out) {}
    JpegBits(const JpegBits&) = delete;
    JpegBits& operator=(const JpegBits&) = delete;
    ~JpegBits() {
        while (count_ != 0) {
            put(1, 1);
        }
    }

    void put(std::uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            byte_ = byte_ << 1 | (value >> bit & 1);
            if (++count_ == 8) {
                out_ += char(byte_);
                if (byte_ == 0xFF) {
                    out_ += '\0';
                }
                byte_ = 0;
                count_ = 0;
            }
        }
    }

private:
    std::string& out_;
    std::uint32_t byte_ = 0;
    int count_ = 0;
};

/// A grey progressive JPEG of `side` pixels square (a multiple of 8): its DC scan, then `acScans` scans
/// that each skip every block in a few runs of end-of-band codes. Its decoder walks all blocks for each.
std::string progressiveJpeg(int side, int acScans) {
    std::string jpeg("\xFF\xD8\xFF\xDB\0\x43\0", 7);
    jpeg += std::string(64, '\x01');
    jpeg += std::string("\xFF\xC2\0\x0B\x08", 5);
    jpeg += {char(side >> 8), char(side & 0xFF), char(side >> 8), char(side & 0xFF)};
    jpeg += std::string("\x01\x01\x11\0", 4);
    jpeg += std::string("\xFF\xC4\0\x14\0\x01", 6) + std::string(15, '\0') + '\0';
    // DC: one code, "0", for a difference of 0. AC: a run of 2^r blocks and more for each r up to 14,
    // the longest runs with the shortest codes.
    jpeg += std::string("\xFF\xC4\0\x22\x10", 5) + std::string(15, '\x01') + '\0';
    for (int r = 14; r >= 0; --r) {
        jpeg += char(r << 4);
    }
    const int blocks = (side / 8) * (side / 8);
    jpeg += std::string("\xFF\xDA\0\x08\x01\x01\0\0\0\0", 10);
    {
        JpegBits bits(jpeg);
        for (int block = 0; block < blocks; ++block) {
            bits.put(0, 1);
        }
    }
    for (int scan = 0; scan < acScans; ++scan) {
        jpeg += std::string("\xFF\xDA\0\x08\x01\x01\0\x01\x3F\0", 10);
        JpegBits bits(jpeg);
        for (int left = blocks; left > 0;) {
            const int r = std::min(14, static_cast<int>(std::bit_width(static_cast<unsigned>(left))) - 1);
            const int run = std::min(left, (2 << r) - 1);
            // The code of rank 14 - r: that many ones and a zero.
            bits.put(((1U << (14 - r)) - 1) << 1, 15 - r);
            bits.put(run - (1 << r), r);
            left -= run;
        }
    }
    return jpeg + "\xFF\xD9";
}

using namespace std::chrono_literals;

/// A picture from outside never holds the main thread for longer than 100 ms; a busy machine stretches the
/// window's answer with its other work.
void expectWithinBounds(const test::LongestTurn& longest) {
    longest.expectWithin(100ms, 2s);
}

// What a file's blocks say its decoder makes is bounded before it is decoded: a GIF's logical screen and
// each of its frames, the scans of a JPEG. Each is refused with the view's placeholder and one line.
TEST_F(WebImages, AreRefusedForWhatTheirDecoderWouldMake) {
    const struct {
        const char* path;
        std::string file;
        const char* reason;
    } cases[] = {
        {"/screen.gif", hollowGif({8000, 4000}, 1), "8000 x 4000"},
        {"/frame.gif", hollowGif({16, 16}, 2, {5000, 5000}), "5000 x 5000"},
        {"/frames.gif", hollowGif({16, 16}, 2, {4096, 4097}), "4096 x 4097"},
        {"/scans.jpg", progressiveJpeg(64, 100), "more than 64 scans"},
        {"/picture.bmp", encoded(QImage(8, 8, QImage::Format_RGB32), "BMP"), "no PNG, JPEG, GIF or grey"},
    };
    for (const auto& [path, file, reason] : cases) {
        SCOPED_TRACE(path);
        ASSERT_LT(file.size(), 16U << 10);
        server.route(path, [file](const auto&) { return standins::HttpReply{200, file, "image/gif"}; });
        const Warnings warnings;
        EXPECT_FALSE(load(url(path)));
        EXPECT_EQ(view->image().cacheKey(), ui::picture("ui_close").cacheKey());
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(warnings.lines()[0].contains(reason)) << warnings.lines()[0].toStdString();
    }
}

// Eight views of a GIF of 85 bytes that its decoder would paint at 8000 x 4000, and a JPEG of 200 kB whose
// decoder would walk 20,000 times over 4096 x 4096: neither holds the main thread or takes much memory.
TEST_F(WebImages, HostileFilesCostNeitherTheWindowNorTheMemory) {
    server.route("/screen.gif", [](const auto&) {
        return standins::HttpReply{200, hollowGif({8000, 4000}, 1), "image/gif"};
    });
    const std::string scans = progressiveJpeg(4096, 20'000);
    server.route("/scans.jpg", [scans](const auto&) {
        return standins::HttpReply{200, scans, "image/jpeg"};
    });
    const Warnings warnings;
    const long before = test::residentBytes();
    test::resetHighestResidentBytes();
    int refused = 0;
    for (int index = 0; index < 8; ++index) {
        auto* gif = new ui::ImageView(view->parentWidget());
        gif->setGeometry(index * 40, 300, 40, 40);
        gif->setImageUrl(url("/screen.gif?") + QString::number(index), {},
                         [&](const QPixmap& image) { refused += image.isNull(); });
    }
    const auto started = std::chrono::steady_clock::now();
    std::optional<bool> came;
    view->setImageUrl(url("/scans.jpg"), {}, [&](const QPixmap& image) { came = !image.isNull(); });
    test::LongestTurn longest;
    ASSERT_TRUE(test::awaitNoting(
        longest, [&] { return came.has_value() && refused == 8; }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(*came);
    expectWithinBounds(longest);
    EXPECT_LT(test::residentBytes("VmHWM:") - before, 400L << 20);
    EXPECT_EQ(warnings.lines().size(), 9);
}

// Twenty pictures of 4000 x 4000 that take a moment each to decode, the GIF of 62 bytes on a logical screen
// of 4096 x 4096, a progressive JPEG as an encoder writes it, a grey map as image codes come and a GIF whose
// frames reach beyond its logical screen: each shows at the size of its view, in its own proportions, and no
// turn of the main loop waits for a decoder.
TEST_F(WebImages, AreDecodedOffTheMainThread) {
    server.route("/large.png", [](const auto&) {
        return standins::HttpReply{200, monochromePng(4000), "image/png"};
    });
    server.route("/hollow.gif", [](const auto&) {
        return standins::HttpReply{200, hollowGif({4096, 4096}, 1), "image/gif"};
    });
    server.route("/progressive.jpg", [](const auto&) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer file;
        QImageWriter writer(&file, "jpeg");
        writer.setProgressiveScanWrite(true);
        EXPECT_TRUE(writer.write(image));
        return standins::HttpReply{200, file.data().toStdString(), "image/jpeg"};
    });
    server.route("/wide.gif", [](const auto&) {
        return standins::HttpReply{200, hollowGif({40, 20}, 2, {200, 200}), "image/gif"};
    });
    server.route("/code.pgm", [](const auto&) {
        return standins::HttpReply{200, "P5\n# a code\n60 20 255\n" + std::string(60 * 20, '\x80'),
                                   "image/x-portable-graymap"};
    });
    std::vector<ui::ImageView*> views;
    int shown = 0;
    const auto show = [&](const QString& address, int index) {
        auto* picture = new ui::ImageView(view->parentWidget());
        picture->setGeometry(index % 8 * 40, 300 + index / 8 * 40, 40, 40);
        picture->setImageUrl(address, {}, [&](const QPixmap& image) { shown += !image.isNull(); });
        views.push_back(picture);
    };
    for (int index = 0; index < 20; ++index) {
        show(url("/large.png?") + QString::number(index), index);
    }
    show(url("/hollow.gif"), 20);
    show(url("/progressive.jpg"), 21);
    show(url("/code.pgm"), 22);
    show(url("/wide.gif"), 23);
    test::LongestTurn longest;
    ASSERT_TRUE(test::awaitNoting(longest, [&] { return shown == 24; }));
    expectWithinBounds(longest);
    const QSize pixels = (QSizeF(40, 40) * view->devicePixelRatioF()).toSize();
    for (int index = 0; index < 22; ++index) {
        EXPECT_EQ(views[index]->image().height(), pixels.height());
    }
    EXPECT_EQ(ui::pointSize(views[20]->image()), QSize(4096, 4096));
    EXPECT_EQ(views[21]->image().toImage().pixelColor(20, 20).green(), 255);
    EXPECT_EQ(views[22]->image().size(), QSize(60, 20));
    EXPECT_EQ(views[22]->image().toImage().pixelColor(10, 10), QColor(0x80, 0x80, 0x80));
    // Its frames reach beyond its logical screen, to which the decoder clips them.
    EXPECT_EQ(ui::pointSize(views[23]->image()), QSize(40, 20));
    EXPECT_EQ(views[23]->image().size(), QSize(40, 20));
    test::keepScreenshot("web-pictures");
}

// A GIF of 4096 x 4096 and a hundred thousand frames without delays: its frames come at the floor's pace,
// decoded at the size shown, and the main loop keeps turning.
TEST_F(WebImages, AnAnimationWithoutDelaysPlaysAtTheFloorsPace) {
    const std::string gif = hollowGif({4096, 4096}, 100'000);
    server.route("/frames.gif", [gif](const auto&) { return standins::HttpReply{200, gif, "image/gif"}; });
    ASSERT_TRUE(load(url("/frames.gif")));
    const QSize shown = (QSizeF(view->size()) * view->devicePixelRatioF()).toSize();
    int frames = 0;
    qint64 lastFrame = view->image().cacheKey();
    test::LongestTurn longest;
    const auto end = std::chrono::steady_clock::now() + 10s;
    EXPECT_TRUE(test::awaitNoting(longest, [&] {
        if (view->image().cacheKey() != lastFrame) {
            lastFrame = view->image().cacheKey();
            ++frames;
            EXPECT_EQ(view->image().size(), shown);
        }
        return std::chrono::steady_clock::now() >= end;
    }));
    expectWithinBounds(longest);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 10s / ui::WebAnimation::shortDelayShown + 1);
}

// An animation plays as often as its file asks, at its own delays, and stays on its last frame after. The
// canvases of those that play at once stay within a bound, which a view that goes frees for another.
TEST_F(WebImages, AnimationsKeepTheirCountAndTheirBound) {
    server.route("/once.gif", [](const auto&) {
        return standins::HttpReply{200, twoFrameGif(40, 40, std::nullopt), "image/gif"};
    });
    server.route("/twice.gif", [](const auto&) {
        return standins::HttpReply{200, twoFrameGif(40, 40, 1), "image/gif"};
    });
    server.route("/ever.gif", [](const auto&) {
        return standins::HttpReply{200, twoFrameGif(40, 40), "image/gif"};
    });
    const auto colours = [&](const char* path) {
        EXPECT_TRUE(load(url(path)));
        QString seen;
        qint64 last = 0;
        EXPECT_FALSE(test::waitUntil(
            [&] {
                if (view->image().cacheKey() != last) {
                    last = view->image().cacheKey();
                    seen += view->image().toImage().pixelColor(0, 0) == Qt::white ? 'w' : 'b';
                }
                return false;
            },
            900ms));
        return seen.toStdString();
    };
    EXPECT_EQ(colours("/once.gif"), "bw");
    EXPECT_EQ(colours("/twice.gif"), "bwbw");
    EXPECT_THAT(colours("/ever.gif"), testing::StartsWith("bwbwb"));
    view->setImage({});

    server.route("/large.gif", [](const auto&) {
        return standins::HttpReply{200, hollowGif({4096, 4096}, 3), "image/gif"};
    });
    std::vector<std::unique_ptr<ui::ImageView>> views;
    // Those whose frames have moved on, once two have and a while after: a frame of this canvas takes a
    // while to decode on a slow machine.
    const auto playing = [&] {
        std::map<ui::ImageView*, qint64> firstFrames;
        for (const auto& large : views) {
            firstFrames[large.get()] = large->image().cacheKey();
        }
        const auto count = [&] {
            return std::ranges::count_if(views, [&](const auto& large) {
                return large->image().cacheKey() != firstFrames[large.get()];
            });
        };
        EXPECT_TRUE(test::waitUntil([&] { return count() >= 2; }));
        test::runFor(1s);
        return count();
    };
    const auto show = [&] {
        views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
        views.back()->setGeometry(0, 300, 40, 40);
        std::optional<bool> came;
        views.back()->setImageUrl(url("/large.gif"), {},
                                  [&](const QPixmap& image) { came = !image.isNull(); });
        ASSERT_TRUE(test::waitUntil([&] { return came.has_value(); }));
    };
    for (int index = 0; index < 3; ++index) {
        show();
    }
    EXPECT_EQ(playing(), 2);
    // The one beyond the bound stays on its first frame; two new ones take the place of those that went.
    views.erase(views.begin(), views.begin() + 2);
    show();
    show();
    EXPECT_EQ(playing(), 2);
}

/// A JPEG of `side` pixels square whose components are sampled as `sampling` says (a nibble each way): its
/// tables, its frame and the head of a scan of every component, without the scan's data. Its decoder fills in
/// what is missing.
std::string jpegHeads(int side, const std::vector<int>& sampling, bool isProgressive) {
    const auto count = static_cast<char>(sampling.size());
    std::string jpeg("\xFF\xD8\xFF\xDB\0\x43\0", 7);
    jpeg += std::string(64, '\x01');
    jpeg += isProgressive ? "\xFF\xC2" : "\xFF\xC0";
    jpeg += {'\0',
             char(8 + 3 * count),
             '\x08',
             char(side >> 8),
             char(side & 0xFF),
             char(side >> 8),
             char(side & 0xFF),
             count};
    for (std::size_t index = 0; index < sampling.size(); ++index) {
        jpeg += {char(index + 1), char(sampling[index]), '\0'};
    }
    jpeg += std::string("\xFF\xC4\0\x14\0\x01", 6) + std::string(15, '\0') + '\0';
    jpeg += {'\xFF', '\xDA', '\0', char(6 + 2 * count), count};
    for (std::size_t index = 0; index < sampling.size(); ++index) {
        jpeg += {char(index + 1), '\0'};
    }
    jpeg += isProgressive ? std::string("\0\0\0", 3) : std::string("\0\x3F\0", 3);
    return jpeg + std::string("\0\0\xFF\xD9", 4);
}

/// A picture of `side` pixels square in one colour, 16 bits a channel or 8 with alpha, as PNG.
std::string flatPng(int side, QImage::Format format) {
    QImage image(side, side, format);
    image.fill(QColor(200, 40, 90, 128));
    return encoded(image, "PNG");
}

// A few hundred bytes whose decoders would hold 100 MB or more: 16 bits a channel, the coefficients of a
// progressive JPEG of three or four components, a GIF's copy of what its frame restores. Eight views of each
// are refused before they are decoded, with one line each; what fits the promise shows, 16 bits and all.
TEST_F(WebImages, ADecodeHoldsNoMoreThanItsPromise) {
    const struct {
        const char* path;
        std::string file;
    } refused[] = {
        {"/deep.png", flatPng(4096, QImage::Format_RGBA64)},
        {"/three.jpg", jpegHeads(4096, {0x11, 0x11, 0x11}, true)},
        {"/four.jpg", jpegHeads(4096, {0x11, 0x11, 0x11, 0x11}, true)},
        {"/restores.gif", hollowGif({4096, 4096}, 2, {4096, 4096}, true)},
    };
    const Warnings warnings;
    const long before = test::residentBytes();
    test::resetHighestResidentBytes();
    int failed = 0;
    std::vector<std::unique_ptr<ui::ImageView>> views;
    for (const auto& [path, file] : refused) {
        ASSERT_LT(file.size(), 256U << 10) << path;
        server.route(path, [file](const auto&) { return standins::HttpReply{200, file, "image/png"}; });
        for (int index = 0; index < 8; ++index) {
            views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
            views.back()->setGeometry(index * 40, 300, 40, 40);
            views.back()->setImageUrl(url(path) + '?' + QString::number(index), {},
                                      [&](const QPixmap& image) { failed += image.isNull(); });
        }
    }
    ASSERT_TRUE(test::waitUntil([&] { return failed == 8 * std::ssize(refused); }));
    EXPECT_LT(test::residentBytes("VmHWM:") - before, 400L << 20);
    ASSERT_EQ(warnings.lines().size(), 8 * std::ssize(refused));
    for (const QString& line : warnings.lines()) {
        EXPECT_TRUE(line.contains("MB, more than 64")) << line.toStdString();
    }
    warnings.lines().clear();

    // Within the promise: 16 bits a channel at half the side, a progressive JPEG sampled as photos are, and
    // eight views of the largest picture, two of which are decoded at once.
    server.route("/half.png", [file = flatPng(2048, QImage::Format_RGBA64)](const auto&) {
        return standins::HttpReply{200, file, "image/png"};
    });
    server.route("/photo.jpg", [file = jpegHeads(4096, {0x22, 0x11, 0x11}, true)](const auto&) {
        return standins::HttpReply{200, file, "image/jpeg"};
    });
    EXPECT_TRUE(load(url("/half.png")));
    EXPECT_EQ(ui::pointSize(view->image()), QSize(2048, 2048));
    EXPECT_EQ(view->image().toImage().pixelColor(10, 10).alpha(), 128);
    EXPECT_TRUE(load(url("/photo.jpg")));
    server.route("/large.png", [file = flatPng(4096, QImage::Format_ARGB32)](const auto&) {
        return standins::HttpReply{200, file, "image/png"};
    });
    const long beforeLarge = test::residentBytes();
    test::resetHighestResidentBytes();
    int shown = 0;
    for (int index = 0; index < 8; ++index) {
        views[index]->setImageUrl(url("/large.png?") + QString::number(index), {},
                                  [&](const QPixmap& image) { shown += !image.isNull(); });
    }
    ASSERT_TRUE(test::waitUntil([&] { return shown == 8; }));
    // A sanitizer's shadow of what the decoders write takes more than the pictures themselves.
    if (!test::builtUnderSanitizer) {
        EXPECT_LT(test::residentBytes("VmHWM:") - beforeLarge,
                  ui::PictureWorkers::threadCount * ui::maxDecodeBytes + (48L << 20));
    }
    for (const QString& line : warnings.lines()) {
        EXPECT_FALSE(line.contains("is not shown")) << line.toStdString();
    }
}

/// A whole answer of 200 with `body`, as it goes on the wire.
std::string answerOf(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string big32(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16 & 0xFF), char(value >> 8 & 0xFF), char(value & 0xFF)};
}

/// Its length, its type, its data and its checksum.
std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return big32(static_cast<std::uint32_t>(data.size())) + body + big32(static_cast<std::uint32_t>(sum));
}

std::string deflated(const std::string& bytes, int level = Z_BEST_COMPRESSION) {
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), level);
    out.resize(size);
    return out;
}

/// `chunks` inserted after a PNG's header chunk.
std::string withPngChunks(std::string png, const std::string& chunks) {
    constexpr std::size_t afterHeader = 8 + 25;
    return png.insert(afterHeader, chunks);
}

/// A picture of 16 x 16 pixels in two colours of a palette, the second half transparent.
std::string palettePng() {
    QImage image(16, 16, QImage::Format_Indexed8);
    image.setColorTable({qRgba(200, 40, 90, 255), qRgba(20, 180, 60, 128)});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            image.setPixel(x, y, x < 8 ? 0 : 1);
        }
    }
    return encoded(image, "PNG");
}

std::string withColourSpace(QImage::Format format, const char* kind) {
    QImage image(16, 16, format);
    image.fill(QColor(200, 40, 90));
    image.setColorSpace(QColorSpace::DisplayP3);
    return encoded(image, kind);
}

/// A JPEG's segment of `marker`, as many as `bytes` take.
std::string jpegSegments(int marker, const std::string& name, std::size_t bytes) {
    std::string segments;
    for (int index = 0; segments.size() < bytes; ++index) {
        std::string data =
            name + std::string(std::min<std::size_t>(0xFFFF - 2, bytes - segments.size()) - name.size(), 'm');
        if (name.starts_with("ICC_PROFILE")) {
            data[12] = char(index + 1);
        }
        segments += {'\xFF', char(marker), char((data.size() + 2) >> 8), char((data.size() + 2) & 0xFF)};
        segments += data;
    }
    return segments;
}

// What the look of a picture needs reaches its decoder beside metadata that does not: a palette's
// transparency, a colour profile and the turn that EXIF asks for. A profile beyond its bound is left out, and
// the picture still shows.
TEST(PictureFiles, KeepWhatTheirLookNeeds) {
    const std::string texts =
        pngChunk("tEXt", std::string("Comment\0a comment", 17)) +
        pngChunk("zTXt", std::string("Title\0\0", 7) + deflated(std::string(5000, 't')));
    const auto decoded = [](const std::string& file) {
        return ui::decodePicture(QByteArray::fromStdString(file), {16, 16});
    };
    const ui::DecodedPicture palette = decoded(withPngChunks(palettePng(), texts));
    ASSERT_TRUE(palette.fault.isEmpty()) << palette.fault.toStdString();
    EXPECT_TRUE(palette.image.textKeys().isEmpty());
    EXPECT_EQ(palette.image.pixelColor(2, 2).alpha(), 255);
    EXPECT_EQ(palette.image.pixelColor(12, 2).alpha(), 128);
    EXPECT_EQ(palette.image, decoded(palettePng()).image);
    // An animated PNG shows its first picture, however many frames it has.
    std::string frames = pngChunk("acTL", big32(40) + big32(0));
    for (int index = 0; index < 40; ++index) {
        frames += pngChunk("fdAT", big32(index + 1) + std::string(64 << 10, 'f'));
    }
    EXPECT_EQ(decoded(withPngChunks(palettePng(), frames)).image, palette.image);

    const std::string comments = jpegSegments(0xFE, "", 200'000);
    std::string profiled = withColourSpace(QImage::Format_RGB32, "JPEG");
    const struct {
        const char* name;
        std::string file;
        bool hasProfile;
    } profiles[] = {
        {"png", withPngChunks(withColourSpace(QImage::Format_ARGB32, "PNG"), texts), true},
        {"jpeg", std::string(profiled).insert(2, comments), true},
        {"jpeg beyond the bound",
         std::string(profiled).insert(
             2, jpegSegments(0xE2, std::string("ICC_PROFILE\0\0\0", 14), ui::maxColourProfileBytes)),
         false},
    };
    for (const auto& [name, file, hasProfile] : profiles) {
        SCOPED_TRACE(name);
        const ui::DecodedPicture picture = decoded(file);
        ASSERT_TRUE(picture.fault.isEmpty()) << picture.fault.toStdString();
        EXPECT_TRUE(picture.image.textKeys().isEmpty());
        EXPECT_EQ(picture.image.colorSpace() == QColorSpace(QColorSpace::DisplayP3), hasProfile);
    }
    const ui::DecodedPicture turned = decoded(turnedJpeg().insert(2, comments));
    EXPECT_EQ(turned.size, QSize(100, 300));
    EXPECT_GT(turned.image.pixelColor(1, 1).blue(), 200);
}

/// `segments` before a JPEG's first scan, where its tables are already read.
std::string beforeFirstScan(std::string jpeg, const std::string& segments) {
    return jpeg.insert(jpeg.find("\xFF\xDA"), segments);
}

std::string repeated(const std::string& piece, int count) {
    std::string pieces;
    pieces.reserve(piece.size() * count);
    for (int index = 0; index < count; ++index) {
        pieces += piece;
    }
    return pieces;
}

// The scan passes over a file's metadata as its decoder does: a comment or application segment whose length
// is below its own two bytes is read as those two, and those behind it count. Metadata side by side is set
// aside as one; in a million places apart, the file is refused. Each decode holds a few kilobytes.
TEST(PictureFiles, SetTheirMetadataAsideAsTheirDecoderReadsIt) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const std::string jpeg = encoded(image, "JPEG");
    const std::string png = flatPng(16, QImage::Format_ARGB32);
    constexpr std::size_t segmentsBytes = 300 * 0xFFFD;
    const std::string unnamed = pngChunk("abCd", "");
    const struct {
        const char* name;
        std::string file;
        const char* fault;
    } cases[] = {
        {"comments behind one of no length",
         beforeFirstScan(jpeg, std::string("\xFF\xFE\0\0", 4) + jpegSegments(0xFE, "", segmentsBytes)),
         "more than 1024 kB of text"},
        {"application segments behind one of length 1",
         beforeFirstScan(jpeg, std::string("\xFF\xE1\0\1", 4) + jpegSegments(0xE1, "", segmentsBytes)), ""},
        {"application segments apart",
         std::string(jpeg).insert(2, repeated(std::string("\xFF\xE3\0\2\0", 5), 1'000'000)),
         "metadata in more than 4096 places"},
        {"chunks side by side", withPngChunks(png, repeated(unnamed, 1'600'000)), ""},
        {"chunks apart", withPngChunks(png, repeated(unnamed + pngChunk("gAMA", big32(45455)), 100'000)),
         "metadata in more than 4096 places"},
    };
    for (const auto& [name, file, fault] : cases) {
        SCOPED_TRACE(name);
        const QByteArray bytes = QByteArray::fromStdString(file);
        // A thread checker's shadow of the file, four times its size, is made as the scan first reads it.
        if (test::builtUnderSanitizer) {
            ui::scanPicture(bytes);
        }
        const long before = test::residentBytes();
        test::resetHighestResidentBytes();
        const ui::DecodedPicture picture = ui::decodePicture(bytes, {16, 16});
        EXPECT_LT(test::residentBytes("VmHWM:") - before, (test::builtUnderSanitizer ? 40L : 8L) << 20);
        EXPECT_THAT(picture.fault.toStdString(), testing::HasSubstr(fault));
        EXPECT_EQ(picture.image.isNull(), *fault != '\0');
        EXPECT_TRUE(picture.image.textKeys().isEmpty());
    }
}

/// A picture of 16 x 16 pixels whose `count` text chunks (zTXt or iTXt) each inflate to 7.9 MB.
std::string pngOfTexts(const char* type, int count) {
    const std::string text = deflated(std::string(7'900'000, 'a'));
    const std::string data = std::string(type) == "zTXt" ? std::string("Comment\0\0", 9) + text
                                                         : std::string("Comment\0\1\0\0\0", 12) + text;
    std::string chunks;
    for (int index = 0; index < count; ++index) {
        chunks += pngChunk(type, data);
    }
    return withPngChunks(flatPng(16, QImage::Format_ARGB32), chunks);
}

/// A picture of 16 x 16 pixels after `count` segments of the largest size behind `marker`, each beginning
/// with `name`; a profile's pieces are numbered.
std::string jpegOfSegments(int marker, const std::string& name, int count) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    std::string jpeg = encoded(image, "JPEG");
    constexpr int largest = 0xFFFF;
    std::string segments;
    for (int index = 0; index < count; ++index) {
        std::string data = name;
        if (name.starts_with("ICC_PROFILE")) {
            data += {char(index + 1), char(count)};
        }
        data.resize(largest - 2, 'm');
        segments += {'\xFF', char(marker), '\xFF', '\xFF'};
        segments += data;
    }
    return jpeg.insert(2, segments);
}

/// A picture of 16 x 16 pixels after `count` comment extensions of 64 kB.
std::string gifOfComments(int count) {
    std::string gif = hollowGif({16, 16}, 1);
    std::string comments;
    for (int index = 0; index < count; ++index) {
        comments += "\x21\xFE";
        for (int block = 0; block < 256; ++block) {
            comments += char(255) + std::string(255, 'c');
        }
        comments += '\0';
    }
    // After the screen's descriptor and its colour table.
    const int flags = static_cast<unsigned char>(gif[10]);
    const std::size_t table = flags & 0x80 ? std::size_t{3} << ((flags & 0x07) + 1) : 0;
    return gif.insert(13 + table, comments);
}

// What a file carries beside its pixels is not given to its decoder, and a file with more than a little text
// is refused: texts that inflate to 474 MB in a file of 463 kB are not, those of 3 GB in 3 MB are; 19.6 MB
// of a JPEG's comments are refused, as many of its EXIF segments or of a colour profile are left out. A GIF's
// comments its decoder passes over. Each costs the process a few megabytes at its peak; the PNGs are kept on
// disk and decoded again at another size, without a second request.
TEST_F(WebImages, WhatAFileCarriesBesideItsPixelsIsNotDecoded) {
    constexpr long mb = 1 << 20;
    const struct {
        const char* path;
        std::string file;
        bool isShown;
        long peakBytes;
    } cases[] = {
        {"/ztxt.png", pngOfTexts("zTXt", 60), true, 32 * mb},
        {"/itxt.png", pngOfTexts("iTXt", 60), true, 32 * mb},
        {"/texts.png", pngOfTexts("zTXt", 400), false, 32 * mb},
        {"/comments.jpg", jpegOfSegments(0xFE, "", 300), false, 48 * mb},
        {"/exif.jpg", jpegOfSegments(0xE1, std::string("Exif\0\0", 6), 300), true, 48 * mb},
        {"/profile.jpg", jpegOfSegments(0xE2, std::string("ICC_PROFILE\0", 12), 300), true, 48 * mb},
        {"/comments.gif", gifOfComments(300), true, 48 * mb},
    };
    // The loader, its workers and its disk cache are made before anything is measured.
    ASSERT_TRUE(load(url("/red")));
    for (const auto& [path, file, isShown, peakBytes] : cases) {
        SCOPED_TRACE(path);
        // Sent from the one copy, which the process holds before it is measured.
        const standins::HostileServer sender({.wire = answerOf(file)});
        const QString address = QString::fromStdString(sender.url() + path);
        const Warnings warnings;
        const long before = test::residentBytes();
        test::resetHighestResidentBytes();
        EXPECT_EQ(load(address), isShown);
        const bool isOnDisk = std::ssize(file) <= ui::WebImageLoader::maxDiskFileBytes;
        if (isShown && isOnDisk) {
            view->setGeometry(0, 100, 60, 60);
            EXPECT_TRUE(load(address));
            view->setGeometry(0, 100, 80, 80);
            EXPECT_EQ(sender.requests(), 1);
        }
        if (isShown) {
            test::keepScreenshot(std::string("beside-its-pixels-") + (path + 1));
            EXPECT_TRUE(warnings.lines().isEmpty());
        } else {
            ASSERT_EQ(warnings.lines().size(), 1);
            EXPECT_TRUE(warnings.lines()[0].contains("more than 1024 kB of text"))
                << warnings.lines()[0].toStdString();
        }
        const long peak = test::residentBytes("VmHWM:") - before;
        const long left = test::residentBytes() - before;
        std::cout << path << ": " << file.size() << " bytes, peak +" << peak / 1024 << " kB, after +"
                  << left / 1024 << " kB\n";
        // A sanitizer's allocator copies each buffer that grows (the body, a decoder's input), and keeps for
        // a while what was freed; the thread checker also shadows each byte written, the body's on the web
        // thread and its copy on the main thread among them, with four more.
        const long fileBytes = std::ssize(file);
        EXPECT_LT(peak, peakBytes + (test::builtUnderThreadChecker ? 64 * mb + 2 * 4 * fileBytes
                                     : test::builtUnderSanitizer   ? 64 * mb
                                                                   : 0));
        if (isShown && isOnDisk) {
            EXPECT_LT(left, 16 * mb);
        }
    }
}

/// What the picture loader keeps on disk.
std::uintmax_t diskCacheBytes() {
    std::uintmax_t bytes = 0;
    std::error_code none;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(platform::folders::caches() / "images", none)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

// A hundred views, each of its own GIF of 2.3 MB, and a hundred of one: the files come in and are decoded
// without a long turn of the main thread, a file is asked for once however many views show it, and a file of
// that size is not written to disk, while a small one is.
TEST_F(WebImages, AHundredViewsKeepTheWindowTurning) {
    const std::string gif = test::blinkingGif(400, 400, 25);
    ASSERT_GT(gif.size(), 2U << 20);
    server.route("/many.gif", [gif](const auto&) { return standins::HttpReply{200, gif, "image/gif"}; });
    const std::uintmax_t onDisk = diskCacheBytes();
    std::vector<std::unique_ptr<ui::ImageView>> views;
    int shown = 0;
    for (int index = 0; index < 200; ++index) {
        views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
        views.back()->setGeometry(index % 10 * 30, 200 + index % 100 / 10 * 30, 30, 30);
        const QString query = index < 100 ? QString::number(index) : "one";
        views.back()->setImageUrl(url("/many.gif?") + query, {},
                                  [&](const QPixmap& image) { shown += !image.isNull(); });
    }
    test::LongestTurn longest;
    // Two workers decode a hundred files of 2.3 MB; under a sanitizer that takes several times as long.
    constexpr platform::Duration decodingAll = 4 * test::patience;
    ASSERT_TRUE(test::awaitNoting(
        longest, [&] { return shown == 200; }, decodingAll));
    expectWithinBounds(longest);
    const auto requests = server.requests();
    EXPECT_EQ(std::ranges::count_if(requests,
                                    [](const auto& request) { return request.target == "/many.gif?one"; }),
              1);
    EXPECT_LT(diskCacheBytes() - onDisk, ui::WebImageLoader::maxDiskFileBytes);
    EXPECT_TRUE(load(url("/red")));
    EXPECT_GT(diskCacheBytes(), onDisk);
}

/// A picture of `side` pixels square, 8 bits a channel with alpha, stored without compression: a file of 4
/// bytes a pixel that decodes quickly.
std::string storedPng(int side) {
    const std::string row = '\0' + std::string(4 * std::size_t(side), '\x60');
    std::string pixels;
    pixels.reserve(row.size() * side);
    for (int y = 0; y < side; ++y) {
        pixels += row;
    }
    const std::string header = big32(side) + big32(side) + std::string("\x08\x06\0\0\0", 5);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) +
           pngChunk("IDAT", deflated(pixels, Z_NO_COMPRESSION)) + pngChunk("IEND", "");
}

// Four hundred loads of pictures of 19.9 MiB from four hosts, each shown small, two of which announce no
// length and end the body with the connection: those that do not fit in the budget of files on their way wait
// their turn, and the process's peak stays within a few hundred MB.
TEST_F(WebImages, FilesOnTheirWayShareOneBudget) {
    const std::string file = storedPng(2284);
    ASSERT_GT(file.size(), 19.9 * (1 << 20));
    const std::string unannounced =
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + file;
    std::vector<std::unique_ptr<standins::HostileServer>> senders;
    for (const std::string& answer : {answerOf(file), unannounced, answerOf(file), unannounced}) {
        senders.push_back(
            std::make_unique<standins::HostileServer>(standins::HostileServer::Behaviour{.wire = answer}));
    }
    // The thread checker reads each byte several times more slowly: there, six times as many loads as the
    // budget holds still find it held.
    constexpr int loads = test::builtUnderThreadChecker ? 48 : 400;
    std::vector<std::unique_ptr<ui::ImageView>> views;
    int shown = 0;
    int ended = 0;
    const long before = test::residentBytes();
    test::resetHighestResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < loads; ++index) {
        views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
        views.back()->setGeometry(index % 10 * 30, 200 + index / 10 % 10 * 30, 30, 30);
        const std::string address = senders[index % 4]->url() + "/large.png?" + std::to_string(index);
        views.back()->setImageUrl(QString::fromStdString(address), {}, [&](const QPixmap& image) {
            shown += !image.isNull();
            ++ended;
        });
    }
    ASSERT_TRUE(test::waitUntil([&] { return ended == loads; }, 20 * test::patience));
    const long peak = test::residentBytes("VmHWM:") - before;
    std::cout
        << loads << " loads of " << file.size() << " bytes: peak +" << (peak >> 20) << " MB in "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
        << " s; requests of each host:";
    for (const auto& sender : senders) {
        std::cout << ' ' << sender->requests();
    }
    std::cout << '\n';
    EXPECT_EQ(shown, loads);
    // A load whose head, or whose body of unknown length, finds the budget held starts again once, holding
    // what it learnt it needs, and never a third time.
    for (const auto& sender : senders) {
        EXPECT_LE(sender->requests(), 2 * loads / std::ssize(senders));
    }
    // Under a sanitizer the connections read and copy several times more slowly, and more of each body
    // waits in their buffers; the thread checker also shadows each byte that is written with four more. Were
    // the loads unbounded, even its 48 would take several gigabytes.
    EXPECT_LT(peak, (test::builtUnderThreadChecker ? 1536L : test::builtUnderSanitizer ? 768L : 512L) << 20);
}

// A host that never ends its answers of the largest announced length runs a few loads at most, and those of
// another host start beside them; once the budget is held whole, a load waits, and its deadline counts from
// when it starts.
TEST_F(WebImages, ALoadThatWaitsForTheBudgetStartsLater) {
    const test::FrozenClock frozen;
    constexpr int budgetLoads = ui::WebImageLoader::maxOnTheirWayBytes / ui::WebImageLoader::maxFileBytes;
    constexpr int perHost = ui::WebImageLoader::maxLoadsPerHost;
    std::vector<std::unique_ptr<standins::HostileServer>> drips;
    std::vector<std::unique_ptr<ui::ImageView>> views;
    int failed = 0;
    const auto loadFrom = [&](const standins::HostileServer& drip, int count) {
        for (int index = 0; index < count; ++index) {
            views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
            views.back()->setImageUrl(
                QString::fromStdString(drip.url() + "/slow.png?" + std::to_string(views.size())), {},
                [&](const QPixmap& image) { failed += image.isNull(); });
        }
    };
    const auto addDrip = [&drips] {
        drips.push_back(std::make_unique<standins::HostileServer>(standins::HostileServer::Behaviour{
            .bodyBytes = ui::WebImageLoader::maxFileBytes, .dripInterval = 10ms}));
        return drips.back().get();
    };
    loadFrom(*addDrip(), 2 * perHost);
    ASSERT_TRUE(test::waitUntil([&] { return drips[0]->requests() == perHost; }));
    EXPECT_TRUE(load(url("/red")));
    // Other hosts take what is left of the budget.
    for (int held = perHost; held < budgetLoads; held += perHost) {
        loadFrom(*addDrip(), std::min(perHost, budgetLoads - held));
    }
    // Once their heads have come, each holds the length that it announced.
    const ui::WebImageLoader& loader = ui::WebImageLoader::shared();
    ASSERT_TRUE(test::waitUntil([&] { return loader.onTheirWayBytes() == loader.maxOnTheirWayBytes; }));
    std::optional<bool> came;
    view->setImageUrl(url("/blue"), {}, [&](const QPixmap& image) { came = !image.isNull(); });
    test::runFor(500ms);
    EXPECT_TRUE(server.requests("/blue").empty());
    EXPECT_EQ(drips[0]->requests(), perHost);

    // Bytes keep coming in, until the deadline of those that run.
    const platform::TimePoint start = platform::clock::now();
    ASSERT_TRUE(test::advanceUntil([&] { return came.has_value(); }, 500ms, 50ms));
    EXPECT_TRUE(*came);
    EXPECT_GE(platform::clock::now() - start, 59s);
    EXPECT_EQ(failed, budgetLoads);
    // The first host's waiting loads started as its first ones ended; their requests reach its server in
    // their own time, and none comes a third time.
    EXPECT_TRUE(test::waitUntil([&] { return drips[0]->requests() >= 2 * perHost; }));
    test::runFor(200ms);
    EXPECT_EQ(drips[0]->requests(), 2 * perHost);
}

// Servers that take each connection and never answer hold no more of the budget than what a load holds
// before its head has come: with the clock frozen, so that none of their loads ever times out, two such hosts
// run their loads and a picture from a third comes beside them.
TEST_F(WebImages, TwoSilentHostsDoNotHoldBackAThirdHostsPicture) {
    const test::FrozenClock frozen;
    const std::vector<test::SilentServer> silent(2);
    const std::vector<std::uint16_t> ports{silent[0].port(), silent[1].port()};
    std::vector<std::unique_ptr<ui::ImageView>> views;
    for (int index = 0; index < 40; ++index) {
        views.push_back(std::make_unique<ui::ImageView>(view->parentWidget()));
        views.back()->setImageUrl(
            QString::fromStdString(silent[index % 2].url() + "/avatar.png?" + std::to_string(index)));
    }
    constexpr int running = 2 * ui::WebImageLoader::maxLoadsPerHost;
    ASSERT_TRUE(test::waitUntil([&] { return test::connectionsTo(ports) == running; }));
    EXPECT_TRUE(load(url("/red")));
    EXPECT_TRUE(load(url("/blue")));
    EXPECT_EQ(test::connectionsTo(ports), running);
    EXPECT_LE(ui::WebImageLoader::shared().onTheirWayBytes(), running * ui::WebImageLoader::openingBytes);
}

// Whatever ends a load gives back all it held of the budget: a picture that came (from the server, then from
// the disk at another size), a refusal, a file that is no picture, a body cut short, a chunked body beyond
// the bound, a redirect, and a load whose view went while its body came.
TEST_F(WebImages, WhateverEndsALoadGivesBackItsShareOfTheBudget) {
    ui::WebImageLoader& loader = ui::WebImageLoader::shared();
    const auto wire = [](const std::string& answer) {
        return std::make_unique<standins::HostileServer>(standins::HostileServer::Behaviour{.wire = answer});
    };
    const auto refusing = std::make_unique<standins::HostileServer>(
        standins::HostileServer::Behaviour{.status = 404, .bodyBytes = 1000});
    const auto noPicture = wire("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nnot a picture");
    const auto cut = wire("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n\x89PNG\r\n\x1A\n");
    const auto endless = wire("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              std::string("2000000\r\n") + std::string(1 << 20, 'x'));
    const auto redirect =
        wire("HTTP/1.1 302 Found\r\nLocation: " + server.url() + "/green\r\nContent-Length: 0\r\n\r\n");
    const struct {
        std::string address;
        QSize shownPixels;
        bool comes;
    } cases[] = {
        {server.url() + "/red", {8, 8}, true},
        {server.url() + "/red", {4, 4}, true},
        {refusing->url() + "/missing.png", {8, 8}, false},
        {noPicture->url() + "/text.png", {8, 8}, false},
        {cut->url() + "/cut.png", {8, 8}, false},
        {endless->url() + "/endless.png", {8, 8}, false},
        {redirect->url() + "/moved.png", {8, 8}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.address);
        QObject owner;
        std::optional<bool> came;
        loader.load(
            QString::fromStdString(each.address), &owner,
            [&](const ui::WebImage& image) { came = !image.picture.isNull(); }, each.shownPixels);
        ASSERT_TRUE(test::waitUntil([&] { return came.has_value(); }));
        EXPECT_EQ(*came, each.comes);
        EXPECT_TRUE(test::waitUntil([&] { return loader.onTheirWayBytes() == 0; }));
    }

    const standins::HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 5ms});
    auto owner = std::make_unique<QObject>();
    loader.load(QString::fromStdString(drip.url() + "/slow.png"), owner.get(), [](const ui::WebImage&) {});
    ASSERT_TRUE(test::waitUntil([&] { return drip.bodyBytesSent() > 0; }));
    EXPECT_GT(loader.onTheirWayBytes(), 0);
    owner.reset();
    EXPECT_TRUE(test::waitUntil([&] { return loader.onTheirWayBytes() == 0; }));
}

// A load ends its request when the last of the views that showed it goes, and not before; a view that asks
// for the same address again keeps it.
TEST_F(WebImages, AFetchThatNoViewWantsEnds) {
    const standins::HostileServer drip({.bodyBytes = 1 << 20, .dripInterval = 5ms});
    const QString address = QString::fromStdString(drip.url() + "/slow.png");
    auto first = std::make_unique<ui::ImageView>(view->parentWidget());
    auto second = std::make_unique<ui::ImageView>(view->parentWidget());
    first->setImageUrl(address);
    second->setImageUrl(address);
    const auto isSending = [&drip] {
        const std::uint64_t sent = drip.bodyBytesSent();
        test::runFor(200ms);
        return drip.bodyBytesSent() > sent;
    };
    ASSERT_TRUE(test::waitUntil([&] { return drip.bodyBytesSent() > 0; }));
    first.reset();
    EXPECT_TRUE(isSending());
    second->setImageUrl(address);
    EXPECT_TRUE(isSending());
    second.reset();
    EXPECT_TRUE(test::waitUntil([&] { return !isSending(); }, 10s));
    EXPECT_EQ(drip.requests(), 1);
}

}  // namespace
