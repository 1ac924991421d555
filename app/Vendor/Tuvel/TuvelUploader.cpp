#include "app/Vendor/Tuvel/TuvelUploader.h"

#include "app/Vendor/Tuvel/TuvelInputStream.h"

namespace kx {

bool TuvelUploader::startUploadWithURL(const QUrl& url) {
    uploadUrl_ = url;
    return start();
}

ui::WebRequest::Head TuvelUploader::headFor(TuvelFile& file) {
    constexpr auto partName = "file";
    const auto form = std::make_shared<TuvelInputStream>();
    if (!file.path.isEmpty()) {
        form->addPartWithPath(partName, file.path);
    }
    if (file.rawData) {
        form->addPartWithData(partName, *file.rawData);
    }
    if (!file.asset.isEmpty()) {
        form->addPartWithAsset(partName, file.asset);
    }
    form->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    file.totalBytes = form->length();
    return ui::WebRequest::Head{
        .method = "POST",
        .url = uploadUrl_,
        .fields = {{"Content-Type", "multipart/form-data; boundary=" + form->boundary()}},
        .bodySource = form,
        .bodySourceBytes = form->length(),
    };
}

}  // namespace kx
