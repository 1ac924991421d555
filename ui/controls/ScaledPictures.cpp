#include "ui/controls/ScaledPictures.h"

namespace ui {

ScaledPictures& ScaledPictures::shared() {
    static auto& pictures = *new ScaledPictures;
    return pictures;
}

QPixmap ScaledPictures::drawn(const QPixmap& source, const Drawing& drawing,
                              const std::function<QPixmap()>& draw) {
    // A picture's cache key names its pixels, and changes with them; no two pictures share one. Copies of
    // one picture may differ in their pixel ratio alone.
    const QMargins& insets = drawing.capInsets;
    const QString key = QString("%1@%10 %2x%3@%9 %4 %5,%6,%7,%8")
                            .arg(source.cacheKey())
                            .arg(drawing.size.width())
                            .arg(drawing.size.height())
                            .arg(drawing.mode)
                            .arg(insets.left())
                            .arg(insets.top())
                            .arg(insets.right())
                            .arg(insets.bottom())
                            .arg(drawing.pixelRatio)
                            .arg(source.devicePixelRatio());
    if (const QPixmap* kept = pictures_.object(key)) {
        return *kept;
    }
    QPixmap picture = draw();
    ++made_;
    const qsizetype kilobytes = picture.width() * picture.height() * picture.depth() / 8 / 1024 + 1;
    if (!picture.isNull() && kilobytes <= maxKilobytes) {
        pictures_.insert(key, new QPixmap(picture), kilobytes);
    }
    return picture;
}

}  // namespace ui
