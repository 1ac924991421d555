// Choosing and uploading the room's cover.

#include <QBuffer>

#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ImageTool.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Uploads.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "ui/core/Calls.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/pages/ImagePicker.h"

namespace kx {
namespace {

constexpr int coverSide = 720;
constexpr std::chrono::milliseconds pickerClosingTime{500};

// A picture that can't be encoded gives an empty array, as the result of save() is not passed on.
QByteArray jpegOf(const QImage& image, int quality) {
    QBuffer buffer;
    image.save(&buffer, "JPEG", quality);
    return buffer.data();
}

}  // namespace

void LiveSettingController::showUploadBtn() {
    const auto picked = [this](const QImage& image) {
        // A null image means that nothing was picked, and the cover stays as it is.
        if (!image.isNull()) {
            // The wait gives the picker time to close before saveImage() puts an alert or a
            // loading message on this page.
            ui::after(this, pickerClosingTime, [this, image] { saveImage(image); });
        }
    };
    ui::ActionSheet::open(this, "请上传清晰的个人照片作为封面(720x720以上)", {{"拍照"}, {"从手机相册上传"}},
                          [this, picked](int index) {
                              // The index follows the order of the titles above: 0 is the camera,
                              // the other one the library.
                              ui::pickImage(this,
                                            index == 0 ? ui::ImageSource::camera : ui::ImageSource::library,
                                            ui::ImageEditing::square, picked);
                          });
}

void LiveSettingController::saveImage(const QImage& image) {
    // Both sides must reach the limit, so scaling never enlarges: 720x720 passes, 1000x719 is
    // refused.
    if (image.width() < coverSide || image.height() < coverSide) {
        CommonFunc::showAlert("上传封面尺寸需大于720x720");
        return;
    }
    // Full quality here, because the picture is decoded again below and compressed a second time,
    // at 80, for the upload.
    const QByteArray jpeg = jpegOf(ImageTool::imageWithImageSimple(image, {coverSide, coverSide}), 100);
    platform::writeFile(platform::folders::temporary() / "icon_tmp.jpg", jpeg.toStdString());
    didFinishedSelectImage(QImage::fromData(jpeg));
}

void LiveSettingController::didFinishedSelectImage(const QImage& image) {
    CommonFunc::showLoadingMessage("正在上传", this);
    const auto uploaded = [this, image](const ApiReply& reply) {
        CommonFunc::clearAllMessages(this);
        if (isEmpty(reply.payload())) {
            return;
        }
        isHaveBigAvatar_ = true;
        KXGlobalObject::sharedKXGlobalObject().user()->avatar =
            safeStringValueForKey(reply.data(), "avatarUrl");
        // Comes after the new avatar address is set, so that the saved data includes it.
        KXGlobalObject::saveData();
        // Shows the picture already in memory, with no need to download it again.
        roomTitleCell_->setCoverImage(QPixmap::fromImage(image));
        CommonFunc::showTip("上传成功", this);
    };
    const auto complain = [this](const auto&) {
        CommonFunc::clearAllMessages(this);
        CommonFunc::showAlert("上传失败");
    };
    KXAPITool::uploadAvatar(jpegOf(image, 80), true,
                            {.owner = this, .success = uploaded, .error = complain, .failure = complain});
}

}  // namespace kx
