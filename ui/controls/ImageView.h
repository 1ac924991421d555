// A picture: named, given, animated or from the web. Its corners follow the view's. It lets clicks
// through, also those on its children, unless it has a gesture or is set interactive. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace ui {

struct WebImage;

enum class ContentMode { stretch, aspectFit, aspectFill, center };

/// Where a picture of `size` lies in `area`.
QRectF placeContent(const QSizeF& size, const QRectF& area, ContentMode mode);

class ImageView : public View {
public:
    /// With the name of a picture, the view takes that picture's size.
    explicit ImageView(QWidget* parent, const QString& pictureName = {},
                       ContentMode mode = ContentMode::stretch);
    ~ImageView() override;

    QPixmap image() const { return image_; }
    /// Each of these three ends the load before it.
    void setImage(const QPixmap& image);
    void setPicture(const QString& name);
    /// The placeholder stays if the load fails or the picture is refused; `done` then gets a null picture.
    /// The picture is decoded at the view's size then, or the window's while the view has none.
    void setImageUrl(const QString& url, const QPixmap& placeholder = {},
                     std::function<void(const QPixmap&)> done = {});

    /// Keeps these margins of the picture, in points, as they are and stretches the rest.
    void setCapInsets(const QMargins& insets);

    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    void display(const QPixmap& image);
    void displayWebImage(const WebImage& image);
    /// What a web picture is decoded to cover.
    QSize shownPixels() const;
    /// Shared with the other views that draw the same still picture at the same size.
    QPixmap rendered(const QPixmap& image) const;
    QPixmap render(const QPixmap& image) const;

    QPixmap image_;
    QPixmap rendered_;  ///< image_ at the view's size, kept because video beneath repaints it often.
    QPixmap fadingOut_;
    double fadeProgress_ = 1;
    /// Its frames are each shown once, and would only crowd the shared pictures out.
    bool isAnimated_ = false;
    const ContentMode mode_;
    QMargins capInsets_;
    std::unique_ptr<QObject> load_;  ///< Owns the running load and the animation that came of it.
    Animation fade_{Animation::Kind::transition};
};

}  // namespace ui
