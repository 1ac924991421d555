#include <QBuffer>
#include <QPainter>
#include <filesystem>

#include <gmock/gmock.h>

#include "platform/storage/Settings.h"
#include "standins/api/HostileServer.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/HttpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/ImageView.h"
#include "ui/pictures/PictureCatalogue.h"
#include "ui/pictures/Pictures.h"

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

/// A GIF of two frames, black then white, a tenth of a second each.
std::string twoFrameGif(int width, int height) {
    std::string gif = "GIF89a";
    const auto add16 = [&gif](int value) { gif += {char(value & 0xFF), char(value >> 8)}; };
    add16(width);
    add16(height);
    gif += std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);  // A table of two colours.
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const int colour : {0, 1}) {
        gif += std::string("\x21\xF9\x04\0\x0A\0\0\0\x2C", 9);
        add16(0);
        add16(0);
        add16(width);
        add16(height);
        gif += std::string("\0\x02", 2);
        // Codes of three bits: a clear code before every two pixels keeps them that wide.
        std::string codes;
        std::uint32_t bits = 0;
        int held = 0;
        const auto put = [&](std::uint32_t code) {
            bits |= code << held;
            for (held += 3; held >= 8; held -= 8, bits >>= 8) {
                codes += char(bits & 0xFF);
            }
        };
        for (int pixel = 0; pixel < width * height; ++pixel) {
            if (pixel % 2 == 0) {
                put(4);
            }
            put(colour);
        }
        put(5);
        codes += char(bits);
        for (std::size_t at = 0; at < codes.size(); at += 255) {
            const std::string block = codes.substr(at, 255);
            gif += char(block.size()) + block;
        }
        gif += '\0';
    }
    return gif + ';';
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
    test::advance(59s);
    test::runFor(100ms);
    EXPECT_FALSE(came);
    test::advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return came.has_value(); }));
    EXPECT_FALSE(*came);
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

}  // namespace
