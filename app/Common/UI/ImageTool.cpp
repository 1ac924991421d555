#include "app/Common/UI/ImageTool.h"

#include "platform/storage/Folders.h"

namespace kx::ImageTool {

QImage imageWithImageSimple(const QImage& image, const QSize& size) {
    QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1);
    return scaled;
}

void saveImage(const QImage& image, const QString& name) {
    image.save(QString::fromStdString(platform::folders::documents()) + '/' + name, "PNG");
}

}  // namespace kx::ImageTool
