/*
 * Drives the image picker through its real pages, once with the camera and twice with a folder of
 * pictures, and checks what its callback receives. The folder tests first build files in the
 * scratch folder and name it as the desktop's picture folder, and only then open the picker. All
 * of them read the result from one optional, which stays empty until the callback runs.
 */
#include <cstdlib>
#include <fstream>

#include "platform/capture/Camera.h"
#include "platform/storage/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/pages/ImagePicker.h"
#include "ui/pages/ImagePickerPage.h"

namespace {

namespace fs = std::filesystem;

class ImagePicker : public test::WindowTest {
protected:
    void pick(ui::ImageSource source) {
        ui::pickImage(showPage(), source, ui::ImageEditing::square,
                      [this](const QImage& image) { picked = image; });
    }

    /// Where the desktop keeps the user's pictures, as it tells its programs.
    static void usePictureFolder(const fs::path& folder) {
        // The stream is a temporary, so the file is written and closed when the statement ends,
        // before a picker opened next can read it.
        std::ofstream(fs::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << folder.string() << "\"\n";
    }

    // The file's extension decides the format. A failed assertion leaves only this helper, not the
    // test that called it.
    static void savePicture(const fs::path& file, QSize size, QColor color) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    }

    // Empty means that the callback has not run; a null image inside means that it ran without a
    // picture.
    std::optional<QImage> picked;
};

TEST_F(ImagePicker, TakesAStillAndLetsGoOfTheCamera) {
    pick(ui::ImageSource::camera);
    test::click("好");
    // The shutter may show before it can be used, and a click on a disabled button would do
    // nothing.
    ASSERT_TRUE(test::waitUntil([] { return test::find("ui_shutter")->isEnabled(); }));
    test::keepScreenshot("base-camera");
    test::click("ui_shutter");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->size(), QSize(720, 720));
    // Starting a camera of the test's own shows that the picker no longer holds the device.
    EXPECT_TRUE(platform::Camera().start(platform::mainQueue(), [](const platform::VideoSample&) {}));
}

// The folder holds a picture, a text that calls itself a photo, a picture cut short, a hidden picture
// and a folder with a picture of its own.
TEST_F(ImagePicker, ShowsThePictureFolderAndGivesThePictureChosenThere) {
    const fs::path pictures = test::scratchFolder() / "我的图片";
    fs::create_directories(pictures / "旅行");
    savePicture(pictures / "wide.png", {30, 20}, Qt::red);
    savePicture(pictures / ".hidden.png", {10, 10}, Qt::blue);
    savePicture(pictures / "旅行" / "sea.png", {40, 80}, Qt::blue);
    ASSERT_TRUE(platform::writeFile(pictures / "notes.jpg", "not a picture"));
    const std::string png = platform::readFile(pictures / "wide.png").value();
    // Forty bytes hold the PNG signature and the whole header chunk (8 + 25), but no complete
    // pixel data: the file passes for a picture until it is decoded.
    ASSERT_TRUE(platform::writeFile(pictures / "torn.png", png.substr(0, 40)));
    usePictureFolder(pictures);

    pick(ui::ImageSource::library);
    ASSERT_TRUE(test::waitForText("旅行"));
    EXPECT_TRUE(test::isShowing("我的图片"));
    ASSERT_TRUE(test::waitUntil([] { return test::isShowing("wide.png") && test::isShowing("torn.png"); }));
    // Checked only after the other names have appeared, as a list still empty would pass too.
    EXPECT_FALSE(test::isShowing("notes.jpg"));
    EXPECT_FALSE(test::isShowing(".hidden.png"));
    ASSERT_TRUE(test::waitForText("ui_broken_image"));  // the thumbnail of the torn one
    test::keepScreenshot("image-picker");

    test::click("torn.png");
    ASSERT_TRUE(test::waitForText("无法读取这张图片"));
    EXPECT_FALSE(picked);
    // The torn picture left the picker open, so another can be chosen at once.
    test::click("wide.png");
    ASSERT_TRUE(test::waitUntil([this] { return picked.has_value(); }));
    // The square takes the shorter side: 30 by 20 becomes 20 by 20.
    EXPECT_EQ(picked->size(), QSize(20, 20));
    EXPECT_EQ(picked->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_FALSE(test::visibleWidget<ui::ImagePickerPage>());
}

TEST_F(ImagePicker, GoesUpFromAFolderThatDoesNotExistAndIntoAnEmptyOne) {
    const fs::path home = test::scratchFolder();
    fs::create_directories(home / "空");
    savePicture(home / "desk.png", {16, 16}, Qt::green);
    // This folder is never created, while its parent holds a picture and an empty folder to go on
    // to.
    usePictureFolder(home / "Pictures");

    pick(ui::ImageSource::library);
    ASSERT_TRUE(test::waitForText("找不到这个文件夹"));
    test::keepScreenshot("image-picker-missing");
    test::click("上一级");
    ASSERT_TRUE(test::waitUntil([] { return test::isShowing("desk.png"); }));
    EXPECT_FALSE(test::isShowing("找不到这个文件夹"));
    test::click("空");
    ASSERT_TRUE(test::waitForText("这个文件夹里没有图片"));
    EXPECT_FALSE(test::isShowing("desk.png"));

    test::click("取消");
    ASSERT_TRUE(test::waitUntil([this] { return picked.has_value(); }));
    EXPECT_TRUE(picked->isNull());
}

}  // namespace
