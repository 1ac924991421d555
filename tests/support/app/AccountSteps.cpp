#include "tests/support/app/AccountSteps.h"

#include "ui/pages/ImagePicker.h"

namespace test {

QString awaitPhoneCode(standins::PlatformApi& api, const std::string& number) {
    const auto isIssued = [&](auto& state) { return state.phoneCodes.contains(number); };
    if (!waitUntil([&] { return api.withState(isIssued); })) {
        throw DriverError("No code was issued for " + number);
    }
    return QString::fromStdString(api.withState([&](auto& state) { return state.phoneCodes.at(number); }));
}

void fillApplicationForm() {
    type("请输入您的真实姓名", "林小满");
    type("便于客服联系及问题反馈", "10001");
    type("请输入您的身份证号", "11010519491231002X");
}

void choosePhoto(const QString& placeholder) {
    // Has to be in place before the clicks that lead to it; the source asked for is ignored.
    ui::setImageChooser([](ui::ImageSource) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        return photo;
    });
    click(placeholder);
    click("从手机相册上传");
}

void uploadIDCardPhotos(standins::PlatformApi& api) {
    const auto uploads = [&] { return api.server().requests("/anchor/anchor.upload").size(); };
    for (const char* placeholder :
         {"ic_idcardfront_normal", "ic_idcardback_normal", "ic_idcardhold_normal"}) {
        // Earlier uploads stay in the server's list, so a new one shows as growth. Waiting for the
        // request first matters: the progress text is also absent before the upload begins.
        const std::size_t before = uploads();
        choosePhoto(placeholder);
        if (!waitUntil([&] { return uploads() > before; }) || !waitUntilGone("上传中...")) {
            throw DriverError("A photo of the ID card was not uploaded");
        }
    }
}

}  // namespace test
