/*
 * Shows a pixmap, a named picture or an image from a URL, scaled to the view by its content mode
 * or cap insets. Each source ends in display(), which stores the image and drops the drawing made
 * from the last one; paint() makes a new drawing when it needs one. An image arriving from the
 * loader fades in over what was shown before, and its animation then feeds further frames to
 * display().
 */
#include "ui/controls/ImageView.h"

#include <QPainter>
#include <QPainterPath>

#include <qdrawutil.h>

#include "ui/controls/ScaledPictures.h"
#include "ui/core/Calls.h"
#include "ui/pictures/Pictures.h"
#include "ui/pictures/WebAnimation.h"
#include "ui/pictures/WebImageLoader.h"

namespace ui {
namespace {

constexpr std::chrono::milliseconds fadeDuration{200};

}  // namespace

// A 200x100 picture in a 100x100 area becomes 100x50 at y 25 with aspectFit, and stays 200x100 at
// x -50 with aspectFill. Stretching ignores the proportions, and center keeps the size.
QRectF placeContent(const QSizeF& size, const QRectF& area, ContentMode mode) {
    QRectF placed(QPointF(), size);
    switch (mode) {
    case ContentMode::stretch: return area;
    case ContentMode::aspectFit: placed.setSize(size.scaled(area.size(), Qt::KeepAspectRatio)); break;
    case ContentMode::aspectFill:
        placed.setSize(size.scaled(area.size(), Qt::KeepAspectRatioByExpanding));
        break;
    case ContentMode::center: break;
    }
    placed.moveCenter(area.center());
    return placed;
}

ImageView::ImageView(QWidget* parent, const QString& pictureName, ContentMode mode)
    : View(parent), mode_(mode) {
    setInteractive(false);
    if (!pictureName.isEmpty()) {
        setPicture(pictureName);
        resize(pointSize(image_));
    }
}

ImageView::~ImageView() = default;

void ImageView::setImage(const QPixmap& image) {
    // The load and the animation of an earlier URL are tied to this object, so it goes before the
    // new image is set.
    load_.reset();
    isAnimated_ = false;
    fade_.finish();
    setAccessibleDescription({});
    display(image);
    updateGeometry();
}

void ImageView::setPicture(const QString& name) {
    setImage(picture(name));
    // Must follow setImage(), which clears the description.
    setAccessibleDescription(name);
}

void ImageView::setImageUrl(const QString& url, const QPixmap& placeholder,
                            std::function<void(const QPixmap&)> done) {
    const QSize shown = shownPixels();
    const WebImage* cached = WebImageLoader::shared().cached(url, shown);
    setImage(cached ? cached->picture : placeholder);
    // Made after setImage(), which would otherwise reset it again.
    load_ = std::make_unique<QObject>();
    WebImageLoader::shared().load(
        url, load_.get(),
        [this, url, done](const WebImage& image) {
            // When the picture is null, the cached image or placeholder stays, and done still gets
            // the null pixmap.
            if (!image.picture.isNull()) {
                displayWebImage(image);
                setAccessibleDescription(url);
            }
            call(done, image.picture);
        },
        shown);
}

QSize ImageView::shownPixels() const {
    // A view without a size yet borrows its window's, as an upper guess at what it will need. A
    // size of 100x50 points at ratio 2 asks for 200x100 pixels.
    const QSize points = !size().isEmpty() ? size() : window()->size();
    if (points.isEmpty()) {
        return WebImageLoader::anyViewPixels;
    }
    return (QSizeF(points) * devicePixelRatioF()).toSize();
}

void ImageView::displayWebImage(const WebImage& image) {
    // The very pixmap already on show, as after a cache hit, needs no fade. Otherwise the old
    // drawing is taken first, because display() replaces image_.
    if (image.picture.cacheKey() != image_.cacheKey()) {
        fadingOut_ = rendered(image_);
        display(image.picture);
        fade_.start(fadeDuration, [this](double progress) {
            fadeProgress_ = progress;
            update();
        });
    }
    if (!image.animation.isEmpty()) {
        isAnimated_ = true;
        // Each frame at the first one's size, and shown at its size in points.
        new WebAnimation(load_.get(), image, [this](const QPixmap& frame) { display(frame); });
    }
}

void ImageView::display(const QPixmap& image) {
    if (image.cacheKey() != image_.cacheKey()) {
        image_ = image;
        // A null drawing no longer matches the view's size, which makes paint() draw anew.
        rendered_ = {};
        update();
    }
}

void ImageView::setCapInsets(const QMargins& insets) {
    capInsets_ = insets;
    rendered_ = {};
    update();
}

QSize ImageView::sizeHint() const {
    return pointSize(image_);
}

QPixmap ImageView::rendered(const QPixmap& image) const {
    // Animation frames bypass the shared drawings, since each is soon replaced by the next.
    if (isAnimated_ || image.isNull() || size().isEmpty()) {
        return render(image);
    }
    // Names what render() depends on besides the image: size, pixel ratio, mode and insets.
    // Anything further that render() comes to read has to be added, or views that differ in it
    // could share a drawing.
    const ScaledPictures::Drawing drawing{size(), devicePixelRatioF(), static_cast<int>(mode_), capInsets_};
    return ScaledPictures::shared().drawn(image, drawing, [this, &image] { return render(image); });
}

QPixmap ImageView::render(const QPixmap& image) const {
    if (image.isNull() || size().isEmpty()) {
        return {};
    }
    const double ratio = devicePixelRatioF();
    QPixmap result(size() * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!capInsets_.isNull()) {
        // With cap insets the content mode plays no part. The insets are in points and the source
        // is measured in pixels, so 10 points of an image of ratio 2 are 20 pixels.
        qDrawBorderPixmap(&painter, rect(), capInsets_, image, image.rect(),
                          capInsets_ * image.devicePixelRatio());
        return result;
    }
    // The painter only interpolates, which drops the detail of a picture that is much too large.
    const QRect target = placeContent(image.deviceIndependentSize(), rect(), mode_).toRect();
    // A 1000x1000 image for 100 points at ratio 2 is first reduced to 200x200. A 50x50 one is left
    // as it is for the painter to enlarge, and the lower bound of 1 keeps a very thin picture from
    // vanishing.
    const QSize pixels = (target.size() * ratio).boundedTo(image.size()).expandedTo({1, 1});
    painter.drawPixmap(target, image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return result;
}

void ImageView::paint(QPainter& painter) {
    // Both sides are in device pixels, so a resize or a move to a screen of another ratio also
    // leads to a new drawing.
    if (rendered_.size() != size() * devicePixelRatioF()) {
        rendered_ = rendered(image_);
    }
    // A picture in a plain rectangle is copied, not filled in as a pattern.
    const auto draw = [this, &painter](const QPixmap& picture, double opacity) {
        painter.setOpacity(opacity);
        if (isRectangular() && picture.deviceIndependentSize() == QSizeF(size())) {
            painter.drawPixmap(0, 0, picture);
        } else {
            painter.fillPath(outline(), picture);
        }
    };
    // At progress 0.25 the old drawing has opacity 0.75 and the new one, painted over it, 0.25. If
    // nothing was shown before, the new one fades in alone.
    if (fadeProgress_ < 1 && !fadingOut_.isNull()) {
        draw(fadingOut_, 1 - fadeProgress_);
    }
    if (!rendered_.isNull()) {
        draw(rendered_, fadeProgress_);
    }
}

}  // namespace ui
