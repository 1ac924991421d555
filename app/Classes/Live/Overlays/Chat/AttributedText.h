// The pieces of a line in which a user's name stands among badges. Main thread.
//
// A picture's name may come from outside: one that names nothing leaves its place blank, and an absent one
// gives nothing at all.
#pragma once

#include "ui/controls/RichText.h"

namespace kx {

ui::Shadow setupShadow();

ui::RichText kx_createText(const QString& text, const QColor& color, int size);
/// Bold, with a shadow, to be read over video.
void kx_addText(ui::RichText& line, const QString& text, const QColor& color, int size);

/// `name` may also be a web address.
ui::RichText kx_createImage(const QString& name, const QSize& size);
void kx_addImage(ui::RichText& line, const QString& name, const QSize& size);

/// A picture with a few characters written on it.
ui::RichText kx_createImage(const QString& name, const QSize& size, const QString& text,
                            const QColor& textColor);
void kx_addImage(ui::RichText& line, const QString& name, const QSize& size, const QString& text,
                 const QColor& textColor);

}  // namespace kx
