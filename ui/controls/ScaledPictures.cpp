/*
 * Looks a drawing up by its source's pixels and by how it is drawn, and calls the caller's
 * function only on a miss. The result enters a cache whose costs are counted in kilobytes.
 */
#include "ui/controls/ScaledPictures.h"

#include <QHashFunctions>

namespace ui {

bool ScaledPictures::Key::operator==(const Key& other) const {
    return picture == other.picture && pictureRatio == other.pictureRatio &&
           drawing.size == other.drawing.size && drawing.pixelRatio == other.drawing.pixelRatio &&
           drawing.mode == other.drawing.mode && drawing.capInsets == other.drawing.capInsets;
}

// Takes in the same fields as operator==; equal keys must hash alike, or kept pictures would not
// be found.
size_t qHash(const ScaledPictures::Key& key, size_t seed) {
    const QMargins& insets = key.drawing.capInsets;
    return qHashMulti(seed, key.picture, key.pictureRatio, key.drawing.size.width(),
                      key.drawing.size.height(), key.drawing.pixelRatio, key.drawing.mode, insets.left(),
                      insets.top(), insets.right(), insets.bottom());
}

ScaledPictures& ScaledPictures::shared() {
    // Never deleted, so no pixmap is destroyed at exit after the application object.
    static auto& pictures = *new ScaledPictures;
    return pictures;
}

QPixmap ScaledPictures::drawn(const QPixmap& source, const Drawing& drawing,
                              const std::function<QPixmap()>& draw) {
    // A picture's cache key names its pixels, and changes with them; no two pictures share one. Copies of
    // one picture may differ in their pixel ratio alone.
    const Key key{source.cacheKey(), source.devicePixelRatio(), drawing};
    if (const QPixmap* kept = pictures_.object(key)) {
        return *kept;
    }
    QPixmap picture = draw();
    ++made_;
    // The added 1 keeps small pictures from costing nothing: 300 by 200 pixels at 32 bits cost
    // 235.
    const qsizetype kilobytes = picture.width() * picture.height() * picture.depth() / 8 / 1024 + 1;
    if (!picture.isNull() && kilobytes <= maxKilobytes) {
        pictures_.insert(key, new QPixmap(picture), kilobytes);
    }
    return picture;
}

}  // namespace ui
