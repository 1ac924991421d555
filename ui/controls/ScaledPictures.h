// Pictures as views draw them at their size, shared by every view that shows the same picture at the same
// size. Smooth scaling takes far longer than a copy, and a busy room shows the same few pictures (a level's
// badge, a gift's picture, a counter's digits at each size of its pulse) in hundreds of views a minute, each
// new and each drawn at its first paint. Bounded in bytes, the least recently used going first. Main thread.
#pragma once

#include <QCache>
#include <QMargins>
#include <QPixmap>
#include <functional>

namespace ui {

class ScaledPictures {
public:
    /// What a drawn picture depends on besides its source.
    struct Drawing {
        QSize size;  ///< In points.
        double pixelRatio = 1;
        int mode = 0;
        QMargins capInsets;
    };

    static constexpr qsizetype maxKilobytes = 16 * 1024;

    static ScaledPictures& shared();

    /// The picture that `draw` makes of `source` for `drawing`, made once while it is kept. A null picture
    /// is never kept.
    QPixmap drawn(const QPixmap& source, const Drawing& drawing, const std::function<QPixmap()>& draw);

    /// Pictures made since the start, for a test to tell a copy from a fresh drawing.
    qint64 madeCount() const { return made_; }
    qsizetype keptKilobytes() const { return pictures_.totalCost(); }

private:
    ScaledPictures() : pictures_(maxKilobytes) {}

    struct Key {
        qint64 picture;
        double pictureRatio;
        Drawing drawing;

        bool operator==(const Key& other) const;
    };
    friend size_t qHash(const Key& key, size_t seed);

    QCache<Key, QPixmap> pictures_;
    qint64 made_ = 0;
};

}  // namespace ui
