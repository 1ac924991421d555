// What the overlays of a room share in their looks. Main thread.
#pragma once

#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Theme.h"

namespace kx {

/// The caption under an icon of a menu.
constexpr QColor captionColor(153, 153, 153);

/// Around a text that lies on a translucent card over the camera's picture, which may be as light as the
/// text: with the card it keeps the text readable at 4.5:1 or more over any picture.
inline constexpr ui::Shadow overlayOutline{ui::rgb(0x000000), {}, 1};

/// With a shadow, to be read over video.
ui::Label* makeOverlayLabel(QWidget* parent, const QString& text, const QFont& font,
                            const QColor& color = Qt::white, Qt::Alignment alignment = Qt::AlignLeft);
/// For a name made from what a server sent: one that names no picture leaves the view blank.
void showPictureIfKnown(ui::ImageView* view, const QString& name);
/// Closes the popup that `content` lies in, if any.
void dismissPopup(QWidget* content);
/// "01:02:05"; hours are not capped, and a negative time is zero.
QString clockText(qint64 seconds);

}  // namespace kx
