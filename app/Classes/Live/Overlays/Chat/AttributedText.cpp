/*
 * Builds the pieces of a rich text line: runs of text, and pictures as embedded widgets. The
 * create functions return a new piece, and the add functions append to a line that the caller
 * holds. A picture goes in as a function that makes its widget under whatever parent it is given,
 * next to the size it takes in the line.
 */
#include "app/Classes/Live/Overlays/Chat/AttributedText.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"

namespace kx {
namespace {

constexpr int lineSpacing = 2;
constexpr QRect inscriptionFrame(2, 2, 30, 16);

ui::ImageView* makePicture(QWidget* parent, const QString& name) {
    auto* view = new ui::ImageView(parent, {}, ui::ContentMode::aspectFit);
    if (name.startsWith("http")) {
        view->setImageUrl(name);
    } else {
        showPictureIfKnown(view, name);
    }
    return view;
}

// Three characters get size 11 and four get 10, but five or more go back to 12 and rely on the
// label's minimum scale. The count is in UTF-16 units, so many an emoji counts as two.
int inscriptionSize(const QString& text) {
    return text.size() == 3 ? 11 : text.size() == 4 ? 10 : 12;
}

}  // namespace

ui::Shadow setupShadow() {
    // An outline: a line's colour may be as light as the picture behind the row's translucent bubble.
    return {Qt::black, {0, 0}, 2};
}

ui::RichText kx_createText(const QString& text, const QColor& color, int size) {
    return ui::RichText().append(text, ui::font(size), color);
}

void kx_addText(ui::RichText& line, const QString& text, const QColor& color, int size) {
    line.append(text, ui::boldFont(size), color.isValid() ? color : Qt::white, setupShadow());
    line.setLineSpacing(lineSpacing);
}

ui::RichText kx_createImage(const QString& name, const QSize& size) {
    // Only a null name gives a piece without runs; an empty one that is not null still takes up
    // its size.
    if (name.isNull()) {
        return {};
    }
    return ui::RichText().appendWidget([name](QWidget* parent) { return makePicture(parent, name); }, size);
}

void kx_addImage(ui::RichText& line, const QString& name, const QSize& size) {
    line.append(kx_createImage(name, size));
}

ui::RichText kx_createImage(const QString& name, const QSize& size, const QString& text,
                            const QColor& textColor) {
    if (name.isNull()) {
        return {};
    }
    // Captured by value, since the function may run after the arguments are gone.
    const auto make = [name, text, textColor](QWidget* parent) {
        ui::ImageView* picture = makePicture(parent, name);
        auto* label =
            new ui::Label(picture, text, ui::font(inscriptionSize(text)), textColor, Qt::AlignHCenter);
        label->setMinimumScale(0.7);
        label->setGeometry(inscriptionFrame);
        return picture;
    };
    return ui::RichText().appendWidget(make, size);
}

void kx_addImage(ui::RichText& line, const QString& name, const QSize& size, const QString& text,
                 const QColor& textColor) {
    line.append(kx_createImage(name, size, text, textColor));
}

}  // namespace kx
