#include <QFileDialog>
#include <QLineEdit>

#include "platform/capture/Camera.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/pages/ImagePicker.h"

namespace {

class ImagePicker : public test::WindowTest {
protected:
    void pick(ui::ImageSource source) {
        ui::pickImage(showPage(), source, ui::ImageEditing::square,
                      [this](const QImage& image) { picked = image; });
    }

    std::optional<QImage> picked;
};

TEST_F(ImagePicker, TakesAStillAndLetsGoOfTheCamera) {
    pick(ui::ImageSource::camera);
    test::click("好");
    ASSERT_TRUE(test::waitUntil([] { return test::find("ui_shutter")->isEnabled(); }));
    test::keepScreenshot("base-camera");
    test::click("ui_shutter");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->size(), QSize(720, 720));
    EXPECT_TRUE(platform::Camera().start(platform::mainQueue(), [](const platform::VideoSample&) {}));
}

TEST_F(ImagePicker, ReadsTheChosenFile) {
    const QString file = QString::fromStdString(test::scratchFolder() / "wide.png");
    QImage wide(30, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(file));

    pick(ui::ImageSource::library);
    test::settleUi();
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::waitUntil([this] { return picked.has_value(); }));
    EXPECT_EQ(picked->size(), QSize(20, 20));
}

}  // namespace
