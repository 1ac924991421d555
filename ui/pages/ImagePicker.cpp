/*
 * Turns a request for an image into one delivery, through a chosen replacement or, after the
 * permission request, the camera or folder page. The result passes through deliver, which crops it
 * if asked and is guarded by the owner. Refusal and cancelling arrive as a null image.
 */
#include "ui/pages/ImagePicker.h"

#include <QStandardPaths>
#include <algorithm>

#include "platform/device/Permissions.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Alert.h"
#include "ui/pages/CameraPage.h"
#include "ui/pages/ImagePickerPage.h"
#include "ui/pages/Window.h"

namespace ui {
namespace {

using Picked = std::function<void(const QImage&)>;

std::function<QImage(ImageSource)>& replacement() {
    // Allocated once and not destroyed, so no destructor runs for it at exit.
    static auto* chooser = new std::function<QImage(ImageSource)>;
    return *chooser;
}

void fail(const QString& reason, const Picked& picked) {
    Alert::open("提示", reason, {{"确定", Choice::Role::highlighted}}, [picked](int) { picked({}); });
}

/// The user's picture folder, where a phone's photo library would be.
std::filesystem::path pictureFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder =
        pictures.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation) : pictures;
    return folder.toStdString();
}

}  // namespace

QImage middleSquare(const QImage& image) {
    const int side = std::min(image.width(), image.height());
    // An image of 400 by 300 gives a square of 300 from x = 50. A null image stays null, so
    // cancelling survives the crop.
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void pickImage(QWidget* owner, ImageSource source, ImageEditing editing, Picked picked) {
    const Picked deliver = guarded(owner, [editing, picked = std::move(picked)](const QImage& image) {
        picked(editing == ImageEditing::square ? middleSquare(image) : image);
    });
    if (replacement()) {
        // The chooser runs at once, but its image is posted, so the callback comes after
        // pickImage() has returned.
        post(owner, [deliver, image = replacement()(source)] { deliver(image); });
        return;
    }
    const bool isCamera = source == ImageSource::camera;
    const auto open = [isCamera, deliver](bool granted) {
        if (!granted) {
            fail(isCamera ? "没有访问相机的权限" : "没有访问照片的权限", deliver);
        } else if (isCamera) {
            Window::current()->present(new CameraPage(deliver));
        } else {
            Window::current()->present(new ImagePickerPage(pictureFolder(), deliver));
        }
    };
    // The answer may come later, so the opening step is guarded by the owner too.
    platform::permissions::request(isCamera ? platform::Permission::camera : platform::Permission::photos,
                                   guarded(owner, open));
}

void setImageChooser(std::function<QImage(ImageSource)> chooser) {
    // An empty function brings the usual pages back.
    replacement() = std::move(chooser);
}

}  // namespace ui
