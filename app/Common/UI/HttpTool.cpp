#include "app/Common/UI/HttpTool.h"

namespace kx::HttpTool {

void downloadImage(const QString& url, const QPixmap& place, ui::ImageView* imageView) {
    if (imageView) {
        imageView->setImageUrl(url, place);
    }
}

}  // namespace kx::HttpTool
