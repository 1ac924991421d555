#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "tests/support/Wait.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/controls/RichLabel.h"
#include "ui/controls/ScaledPictures.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/controls/VideoView.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"
#include "ui/core/Text.h"
#include "ui/pictures/Pictures.h"

namespace {

using namespace std::chrono_literals;

class Controls : public test::WindowTest {
protected:
    template <typename T, typename... Args>
    T* add(const QRect& frame, Args&&... args) {
        auto* widget = new T(page, std::forward<Args>(args)...);
        widget->setGeometry(frame);
        return widget;
    }

    ui::Page* page = showPage();
    QStringList log;
};

TEST_F(Controls, ChineseTextHasGlyphs) {
    const QRawFont face = QRawFont::fromFont(ui::font(17));
    EXPECT_THAT(face.glyphIndexesForString("直播间"), testing::Each(testing::Ne(0u)));

    auto* label = add<ui::Label>({20, 40, 40, 30}, "直");
    const QImage first = test::screenshot().copy(label->geometry());
    label->setText("播");
    EXPECT_NE(test::screenshot().copy(label->geometry()), first);
}

TEST_F(Controls, ReportWhatTheUserDoesAndNothingElse) {
    auto* toggle = add<ui::Switch>({20, 40, 51, 31});
    toggle->onChange = [&](bool on) { log << (on ? "on" : "off"); };
    auto* slider = add<ui::Slider>({20, 90, 222, 31});
    slider->onRelease = [&](double value) { log << QString::number(value); };
    auto* segments = add<ui::SegmentedControl>({20, 140, 300, 32}, QStringList{"收件箱", "发件箱"});
    segments->onChange = [&](int index) { log << QString::number(index); };
    auto* button = add<ui::Button>({20, 190, 300, 44}, "获取验证码");
    button->setBackgroundColor(ui::theme::accent);
    button->setCornerRadius(22);
    button->setTitle("请稍候", ui::Button::State::disabled);
    button->onClick = [&] { log << "click"; };
    auto* view = add<ui::TextView>({20, 250, 300, 80}, "内容");
    view->onChange = [&](const QString& text) { log << text; };
    ui::onPan(page, [](const ui::Pan&) { ADD_FAILURE() << "the slider let its drag go"; });

    toggle->setOn(true);
    view->setText({});
    test::click(toggle);
    test::dragFrom({31, 105}, {150, 0});
    test::click("收件箱");
    test::click("发件箱");
    test::click("获取验证码");
    test::type("内容", "好");
    test::keepScreenshot("ui-controls");
    button->setEnabled(false);
    test::clickAt(button->geometry().center());
    EXPECT_EQ(log.join(' '), "off 0.75 1 click 好");
    EXPECT_TRUE(test::isShowing("请稍候"));
}

TEST_F(Controls, ATextFieldRefusesWhatItsKeyboardOrItsOwnerDoesNot) {
    auto* field = add<ui::TextField>({20, 40, 300, 40}, "手机号");
    field->setRoundedStyle();
    field->setClearButtonEnabled(true);
    field->setKeyboard(ui::TextField::Keyboard::number);
    field->accepts = [](const QString& text) { return text.size() <= 4; };
    field->onReturn = [&] { log << field->text(); };
    field->onEditingEnded = [&] { log << "ended"; };

    test::type("手机号", "1a2三345\n");
    test::keepScreenshot("ui-field");
    test::click("ui_clear");
    EXPECT_EQ(field->text(), "");
    test::clickAt({100, 400});
    EXPECT_EQ(log.join(' '), "1234 ended");
}

TEST_F(Controls, ASecureFieldMasksEachCharacterNarrowly) {
    const QFont font = ui::font(17);
    auto* field = add<ui::TextField>({20, 40, 300, 40}, "密码", font);
    field->setSecure(true);
    test::type("密码", "secret12");
    test::keepScreenshot("ui-secure");
    EXPECT_EQ(field->text(), "secret12");

    // The inked columns of the mask and the cursor: eight circles as wide as CJK characters would reach
    // further.
    const QImage shot = test::screenshot().copy(field->geometry());
    int left = shot.width();
    int right = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left) << "nothing is shown";
    EXPECT_LT(right - left, 8 * QFontMetrics(font).horizontalAdvance(u'好') * 3 / 4);
}

TEST_F(Controls, TheInnermostGestureWinsAndControlsKeepTheirTaps) {
    ui::onTap(page, [&] { log << "page"; });
    ui::onPinch(page, [&](double factor) { log << (factor > 1 ? "in" : "out"); });
    auto* label = add<ui::Label>({20, 40, 100, 40}, "label");
    ui::onTap(label, [&] { log << "label"; });
    auto* button = add<ui::Button>({20, 100, 100, 40}, "button");
    button->onClick = [&] { log << "button"; };
    ui::onLongPress(button, [&] { log << "long"; });

    const test::FrozenClock frozen;
    test::click("label");
    test::longPress("button");
    test::click("button");
    test::dragFrom({200, 300}, {50, 0});
    test::clickAt({200, 300});
    test::wheelAt({200, 300}, 1, Qt::ControlModifier);
    EXPECT_EQ(log.join(' '), "label long button page in");
}

TEST_F(Controls, NestedLayersFadeOnThePlatformClockAndEndWithTheirWidget) {
    const test::FrozenClock frozen;
    auto* outer = add<ui::View>({0, 100, 100, 100});
    auto* inner = new ui::View(outer, Qt::black);
    inner->resize(100, 100);
    ui::layer(inner).setOpacity(0.5);
    ui::animateOpacity(outer, 0, 1600ms, [] { ADD_FAILURE() << "outlived its widget"; });
    test::advance(800ms);
    EXPECT_NEAR(test::screenshot().pixelColor(50, 150).red(), 191, 3);
    delete outer;
    test::advance(1s);
}

TEST_F(Controls, RichTextWrapsAroundItsPictures) {
    ui::RichText text;
    text.appendPicture(ui::picture("ui_clear"), {30, 30})
        .append("小明: ", ui::font(12), ui::theme::accent)
        .append(QString("好").repeated(20) + QString("w").repeated(30), ui::font(12), ui::theme::text);
    const auto layout = text.layout(150);
    QString laidOut;
    for (const auto& fragment : layout.fragments) {
        EXPECT_TRUE(QRectF(QPointF(), layout.size).contains(fragment.rect));
        laidOut += fragment.text;
    }
    EXPECT_EQ(laidOut, text.plainText());
    EXPECT_LE(layout.size.width(), 150);
    EXPECT_EQ(layout.fragments[1].rect.topLeft(), QPointF(30, 7));
    add<ui::RichLabel>({QPoint(20, 40), layout.size}, text);
    test::keepScreenshot("ui-rich");
}

// A picture that no longer fits after a word takes the word along to the next line, where both fit: an
// emoji at the end of a full line of chat stood alone under it, in a bubble twice as tall as its text.
TEST_F(Controls, RichTextKeepsAPictureWithTheWordBeforeIt) {
    struct Case {
        const char* what;
        QString text;
        QString besidePicture;  ///< The text on the picture's line.
    };
    const QString full = QString("好").repeated(6);
    const QString oneWord = QString("w").repeated(12);
    for (const Case& line : {Case{"a word before it", full, "好"}, Case{"a space before it", full + " ", ""},
                             Case{"a single word on the line", oneWord, ""}}) {
        const QFont font = ui::font(12);
        const int width = ui::RichText().append(line.text, font, Qt::white).layout().size.width() + 10;
        const auto layout = ui::RichText()
                                .append(line.text, font, Qt::white)
                                .appendPicture(ui::picture("ui_clear"), {30, 30})
                                .layout(width);
        ASSERT_EQ(layout.fragments.back().run, 1U) << line.what;
        const double pictureLine = layout.fragments.back().rect.center().y();
        QString beside;
        QString laidOut;
        for (const auto& fragment : layout.fragments) {
            EXPECT_LE(fragment.rect.right(), width) << line.what;
            beside += std::abs(fragment.rect.center().y() - pictureLine) < 1 ? fragment.text : "";
            laidOut += fragment.text;
        }
        EXPECT_EQ(beside, line.besidePicture) << line.what;
        EXPECT_EQ(laidOut, line.text) << line.what;
        EXPECT_EQ(layout.size.height(), 30 + ui::lineHeight(font)) << line.what;
    }
}

// A word wider than the line breaks between clusters, and only a cluster wider than the line between its
// characters, which are never halves of a pair. Nothing lies past the line's end, and nothing is lost.
TEST_F(Controls, RichTextBreaksInsideAClusterOnlyWhenItIsWiderThanTheLine) {
    constexpr int width = 100;
    const QString woman = QString::fromUcs4(U"\U0001F469");
    const QFont font = ui::font(12);
    struct Case {
        QString text;
        bool breaksClusters;
    };
    const std::vector<Case> cases{
        {woman + QString("\u200D" + woman).repeated(40), true},
        {QString("e\u0301").repeated(60), false},
        {QString("W").repeated(60) + " " + woman.repeated(20), false},
    };
    for (const Case& line : cases) {
        ui::RichText text;
        text.append(line.text, font, ui::theme::text);
        const auto layout = text.layout(width);
        QString laidOut;
        for (const auto& fragment : layout.fragments) {
            EXPECT_GE(fragment.rect.left(), 0);
            EXPECT_LE(fragment.rect.right(), width + 0.5) << fragment.text.toStdString();
            EXPECT_FALSE(fragment.text.front().isLowSurrogate() || fragment.text.back().isHighSurrogate());
            if (!line.breaksClusters) {
                EXPECT_NE(fragment.text.front(), QChar(0x0301)) << fragment.text.toStdString();
            }
            laidOut += fragment.text;
        }
        EXPECT_EQ(laidOut, line.text);
        EXPECT_GT(layout.size.height(), 2 * ui::lineHeight(font)) << line.text.toStdString();
        EXPECT_LE(layout.size.width(), width);
    }
}

// Labels keep a picture of their text from paint to paint: after each change one shows what a new label
// with the same settings shows.
TEST_F(Controls, ALabelDrawsItsTextAnewAfterEachChange) {
    const QRect frame(20, 40, 120, 40);
    const std::vector<std::function<void(ui::Label&)>> changes{
        [](ui::Label& label) { label.setText(QString("乙").repeated(15)); },
        [](ui::Label& label) { label.setTextColor(Qt::red); },
        [](ui::Label& label) { label.setFont(ui::font(11)); },
        [](ui::Label& label) { label.setMaxLines(2); },
        [](ui::Label& label) { label.setAlignment(Qt::AlignRight | Qt::AlignBottom); },
        [](ui::Label& label) {
            label.setTextShadow({Qt::blue, {1, 1}, 0});
        },
        [](ui::Label& label) { label.resize(80, 30); },
    };
    auto* label = add<ui::Label>(frame, "甲");
    for (std::size_t done = 1; done <= changes.size(); ++done) {
        const QImage before = label->grab().toImage();
        changes[done - 1](*label);
        auto* fresh = add<ui::Label>(frame, "甲");
        std::for_each(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(done),
                      [fresh](const auto& change) { change(*fresh); });
        EXPECT_NE(label->grab().toImage(), before) << done;
        EXPECT_EQ(label->grab().toImage(), fresh->grab().toImage()) << done;
        delete fresh;
    }

    const auto line = [](const QString& text) {
        return ui::RichText().append(text, ui::font(15), Qt::white);
    };
    auto* rich = add<ui::RichLabel>(frame, line("甲"));
    const QImage before = rich->grab().toImage();
    rich->setText(line("乙"));
    EXPECT_NE(rich->grab().toImage(), before);
    EXPECT_EQ(rich->grab().toImage(), add<ui::RichLabel>(frame, line("乙"))->grab().toImage());

    // A line from outside may be far taller than the screen: its label keeps no picture, and still draws.
    const QRect tall(0, 0, 300, 5000);
    const QRect top(0, 0, 120, 40);
    EXPECT_NE(add<ui::RichLabel>(tall, line("甲"), Qt::AlignTop)->grab(top).toImage(),
              add<ui::RichLabel>(tall, line(""), Qt::AlignTop)->grab(top).toImage());
}

/// Counts the paints of a label, and the layouts that it or its parent are asked for, while the label lives.
class Counted : public QObject {
public:
    Counted(QWidget* label, QWidget* parent) : QObject(label) {
        label->installEventFilter(this);
        parent->installEventFilter(this);
    }
    int paints = 0;
    int layouts = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint && watched == parent();
        layouts += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

// Views set their texts again on each change of their model, most of them unchanged: a label given the text
// that it shows asks for no paint and no layout, and what changes after that still shows.
TEST_F(Controls, ALabelGivenTheTextThatItShowsAsksForNothing) {
    const QRect frame(20, 40, 120, 40);
    auto* label = add<ui::Label>(frame, "甲乙");
    // Its first paint and layout.
    auto* counted = new Counted(label, page);
    ASSERT_TRUE(test::waitUntil([counted] { return counted->paints > 0; }));
    test::settle();
    counted->paints = counted->layouts = 0;
    for (int again = 0; again < 3; ++again) {
        label->setText("甲乙");
        test::settle();
    }
    EXPECT_EQ(counted->paints, 0);
    EXPECT_EQ(counted->layouts, 0);

    label->setTextColor(Qt::red);
    label->setText("甲乙");
    label->setFont(ui::font(12));
    EXPECT_TRUE(test::waitUntil([counted] { return counted->paints > 0; }));
    auto* fresh = add<ui::Label>(frame, "甲乙", ui::font(12), Qt::red);
    EXPECT_EQ(label->grab().toImage(), fresh->grab().toImage());
}

// The count of lines makes the label's size: a layout that holds it gives it the height of each new count,
// and the count that it has already asks for no layout.
TEST_F(Controls, ALabelGivenAnotherCountOfLinesIsLaidOutAnew) {
    auto* column = add<QWidget>({20, 40, 200, 300});
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    auto* label = new ui::Label(column, "甲\n乙\n丙");
    layout->addWidget(label);
    layout->addStretch();
    const int step = ui::lineHeight(label->font());
    ASSERT_TRUE(test::waitUntil([label, step] { return label->height() == step; }));

    for (const auto& [lines, shown] : std::vector<std::pair<int, int>>{{0, 3}, {2, 2}, {1, 1}, {3, 3}}) {
        label->setMaxLines(lines);
        EXPECT_TRUE(test::waitUntil([label, step, shown] { return label->height() == shown * step; }))
            << lines << " lines: " << label->height();
    }

    test::settle();
    auto* counted = new Counted(label, column);
    label->setMaxLines(3);
    test::settle();
    EXPECT_EQ(counted->layouts, 0);
    EXPECT_EQ(counted->paints, 0);
}

// A shadowed line is shaped once and drawn twice; it must look as the text drawn twice over does.
TEST_F(Controls, AShadowedLineLooksAsTheTextDrawnUnderAndOverItsShadow) {
    struct Case {
        QString text;
        Qt::Alignment alignment;
        QPoint offset;
    };
    const std::vector<Case> cases{
        {"山间清风：主播好", Qt::AlignLeft, {}},
        {"AVAWAY fi ffl To.", Qt::AlignLeft, {1, 1}},
        {"שלום abc مرحبا 123", Qt::AlignHCenter, {-1, 2}},
        {"欢迎 Ω 进入直播间 😀", Qt::AlignRight, {2, 0}},
        // A layout would end its one line at the separator, and leave out what follows.
        {"山间\u2028清风", Qt::AlignLeft, {1, 1}},
    };
    const QRectF box(3.5, 2, 200, 24);
    for (const Case& line : cases) {
        const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
            QImage image(220, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setFont(ui::font(13));
            draw(painter);
            return image;
        };
        const QImage shaped = drawn([&](QPainter& painter) {
            ui::drawLine(painter, box, line.text, Qt::white, line.alignment, {Qt::black, line.offset, 0});
        });
        const QImage twice = drawn([&](QPainter& painter) {
            const double spare = box.width() - QFontMetricsF(painter.font()).horizontalAdvance(line.text);
            const double indent = line.alignment & Qt::AlignHCenter ? spare / 2
                                  : line.alignment & Qt::AlignRight ? spare
                                                                    : 0;
            const QPointF origin(box.x() + indent, std::round(box.center().y() + 13 * 0.37));
            painter.setPen(Qt::black);
            painter.drawText(origin + (line.offset.isNull() ? QPoint(0, 1) : line.offset), line.text);
            painter.setPen(Qt::white);
            painter.drawText(origin, line.text);
        });
        EXPECT_TRUE(shaped == twice) << line.text.toStdString();
    }
}

// An outline of a translucent colour is a rim of that colour, as a line draws it and as a label's picture of
// its text is given it: its copies about the text, laid one on another, must not darken where they overlap.
TEST_F(Controls, ATranslucentOutlineIsARimOfItsOwnColour) {
    const ui::Shadow outline{QColor(0, 0, 0, 102), {}, 2};
    const QSize size(220, 40);
    const QRectF box(4, 4, 200, 30);
    const auto overWhite = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setFont(ui::boldFont(24));
        draw(painter);
        return image;
    };
    const auto textOnly = [&](QPainter& painter) { ui::drawLine(painter, box, "3 倒计时 A", Qt::white); };
    const std::vector<std::pair<const char*, QImage>> drawings{
        {"line", overWhite([&](QPainter& painter) {
             ui::drawLine(painter, box, "3 倒计时 A", Qt::white, Qt::AlignHCenter, outline);
         })},
        {"picture", overWhite([&](QPainter& painter) {
             const QPixmap text = ui::textPicture(size, 2, [&](QPainter& onPicture) {
                 onPicture.setRenderHints(painter.renderHints());
                 onPicture.setFont(painter.font());
                 textOnly(onPicture);
             });
             painter.drawPixmap(0, 0, ui::outlinedPicture(text, outline));
         })},
    };
    // Over white, the colour at 40 % leaves 60 % of white; the rim's smoothed edges only lighter.
    const int rimLightness = 255 - outline.color.alpha();
    for (const auto& [how, image] : drawings) {
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                darkest = std::min(darkest, qRed(image.pixel(x, y)));
            }
        }
        EXPECT_GE(darkest, rimLightness - 3) << how;
        EXPECT_LE(darkest, rimLightness + 10) << how;
    }
}

QPixmap gradientPicture(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            image.setPixelColor(x, y, QColor(x * 255 / side, y * 255 / side, 128));
        }
    }
    return QPixmap::fromImage(image);
}

// Rows' badges, banners' pictures and a counter's digits through its pulse show the same few pictures at the
// same few sizes in many views, one after another: each picture is scaled once for each size, looks as if it
// had been scaled for the view alone, and the pictures kept stay within their bound.
TEST_F(Controls, ViewsOfOnePictureAtOneSizeShareOneScaledDrawing) {
    ui::ScaledPictures& shared = ui::ScaledPictures::shared();
    const QPixmap picture = gradientPicture(200);
    std::vector<ui::ImageView*> views;
    for (int index = 0; index < 20; ++index) {
        views.push_back(add<ui::ImageView>({index * 10, 0, 30, 30}));
        views.back()->setCornerRadius(index % 2 == 0 ? 0 : 15);
    }
    const qint64 before = shared.madeCount();
    for (ui::ImageView* view : views) {
        view->setImage(picture);
        view->grab();
    }
    EXPECT_EQ(shared.madeCount(), before + 1);

    // The same pixels made again are another picture, drawn alike.
    auto* apart = add<ui::ImageView>({0, 40, 30, 30});
    apart->setImage(gradientPicture(200));
    EXPECT_EQ(apart->grab().toImage(), views[0]->grab().toImage());
    EXPECT_EQ(shared.madeCount(), before + 2);

    // A pulse through a few sizes, and again.
    const std::vector<int> sides{30, 33, 36, 40, 45, 40, 36, 33, 30};
    for (int pulse = 0; pulse < 3; ++pulse) {
        for (int side : sides) {
            views[0]->resize(side, side);
            views[0]->grab();
        }
    }
    EXPECT_EQ(shared.madeCount(), before + 2 + 4);

    constexpr int large = 300;  // Over 350 KB each.
    for (int index = 0; index < 64; ++index) {
        auto* view = add<ui::ImageView>({0, 0, large, large});
        view->setImage(gradientPicture(large));
        view->grab();
        delete view;
    }
    EXPECT_LE(shared.keptKilobytes(), ui::ScaledPictures::maxKilobytes);
    EXPECT_GT(shared.keptKilobytes(), ui::ScaledPictures::maxKilobytes / 2);
}

TEST_F(Controls, AVideoViewPaintsBelowItsChildrenAndItsHandleOutlivesIt) {
    auto* video = add<ui::VideoView>({0, 100, 200, 100});
    (new ui::View(video, Qt::blue))->resize(20, 20);
    test::settleUi();
    platform::ViewHandlePtr handle = video->handle();
    EXPECT_EQ(handle->size.get(), (platform::Size{200, 100}));

    const auto red = platform::PixelBuffer::create(platform::PixelFormat::bgra, {4, 4});
    std::fill_n(reinterpret_cast<QRgb*>(red->data()), 16, qRgb(255, 0, 0));
    std::jthread([&] { handle->present(red); }).join();
    EXPECT_EQ(test::screenshot().pixelColor(100, 150), QColor(Qt::red));
    EXPECT_EQ(test::screenshot().pixelColor(10, 110), QColor(Qt::blue));

    const std::jthread producer([red, handle = std::move(handle)](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            handle->present(red);
            std::this_thread::yield();
        }
    });
    delete video;
    test::settleUi();
}

// The presenter goes on running while the view repaints, so that only the view's own hand-over of the
// repaint orders the two.
TEST_F(Controls, AVideoViewRepaintsWhileItsPresenterRuns) {
    auto* video = add<ui::VideoView>({0, 100, 200, 100});
    test::settleUi();
    const auto green = platform::PixelBuffer::create(platform::PixelFormat::bgra, {4, 4});
    std::fill_n(reinterpret_cast<QRgb*>(green->data()), 16, qRgb(0, 255, 0));
    std::atomic<bool> repainted = false;
    const std::jthread presenter([&, handle = video->handle()] {
        handle->present(green);
        while (!repainted) {
            std::this_thread::yield();
        }
    });
    EXPECT_TRUE(
        test::waitUntil([&] { return test::screenshot().pixelColor(100, 150) == QColor(Qt::green); }));
    test::settleUi();
    repainted = true;
}

}  // namespace
