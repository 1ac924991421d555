/*
 * Looks pictures up by name in Qt's pixmap cache, drawing them from one catalogue on a miss, and
 * derives tinted and blurred copies. Unknown names and catalogue faults end in one replaceable
 * handler.
 */
#include "ui/pictures/Pictures.h"

#include <QPainter>
#include <QPixmapCache>
#include <algorithm>

#include "platform/storage/Folders.h"
#include "ui/pictures/PictureCatalogue.h"

namespace ui {
namespace {

PictureCatalogue::FaultHandler& faultHandler() {
    static auto* handler = new PictureCatalogue::FaultHandler(
        [](const QString& fault) { qWarning("%s", qUtf8Printable(fault)); });
    return *handler;
}

const PictureCatalogue& catalogue() {
    // The handler is looked up at each fault, not captured, so one set later still takes effect.
    static const auto* instance =
        new PictureCatalogue(QString::fromStdString(platform::folders::resources() / "pictures"),
                             [](const QString& fault) { faultHandler()(fault); });
    return *instance;
}

}  // namespace

QPixmap picture(const QString& name) {
    QPixmap found = findPicture(name);
    if (found.isNull()) {
        faultHandler()(QString("No catalogue in resources/pictures/ draws \"%1\"").arg(name));
    }
    return found;
}

QPixmap findPicture(const QString& name) {
    // Both endings have four characters; "door.png" and "door" thus share one cache entry.
    const QString bare = name.endsWith(".png") || name.endsWith(".jpg") ? name.chopped(4) : name;
    const QString key = "picture:" + bare;
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        result = QPixmap::fromImage(catalogue().draw(bare));
        QPixmapCache::insert(key, result);
    }
    return result;
}

QStringList pictureNames() {
    return catalogue().names();
}

void setPictureFaultHandler(std::function<void(const QString&)> handler) {
    faultHandler() = std::move(handler);
}

QSize pointSize(const QPixmap& picture) {
    return picture.deviceIndependentSize().toSize();
}

QPixmap tinted(const QPixmap& picture, const QColor& color) {
    if (picture.isNull()) {
        return picture;
    }
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn scales the colour by the alpha already there: clear pixels stay clear, and an
    // opaque picture becomes a plain rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QPixmap::fromImage(image);
}

// Averaging down and interpolating up again, by halves so that no blocks show.
QPixmap blurred(const QPixmap& picture, int radius) {
    if (picture.isNull()) {
        return picture;
    }
    const auto resized = [](const QPixmap& source, const QSize& size) {
        // At least one pixel a side, since a thin picture divided down could round to nothing.
        return source.scaled(size.expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    QPixmap result = picture;
    // Sizes come from the original, so the last step, divisor 1, restores it: 80 x 40 with radius
    // 8 passes through 10 x 5, 20 x 10 and 40 x 20.
    for (int divisor = std::max(1, radius); divisor >= 1; divisor /= 2) {
        result = resized(result, picture.size() / divisor);
    }
    return result;
}

}  // namespace ui
