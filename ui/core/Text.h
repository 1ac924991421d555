// Measuring and drawing plain text, with tighter lines than the Chinese font asks for. Main thread.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <functional>

#include "ui/core/Shadow.h"

class QPainter;

namespace ui {

constexpr int unlimitedWidth = 1'000'000;

int lineHeight(const QFont& font);

/// The lines of `text` in a column; when there are more than `maxLines` (0: any number), the last one
/// ends in an ellipsis.
QStringList wrapText(const QString& text, const QFont& font, int width, int maxLines = 0);

QSize textSize(const QString& text, const QFont& font, int maxWidth = unlimitedWidth, int maxLines = 0);

/// Draws one line in the painter's font, centred vertically in `rect`.
void drawLine(QPainter& painter, const QRectF& rect, const QString& line, const QColor& color,
              Qt::Alignment alignment = Qt::AlignHCenter, const Shadow& shadow = {});

/// A transparent picture of `size` points, on which `draw` has drawn text, for a label to keep and copy on
/// each paint. Null for an empty size, and for one too large to keep, whose text the label draws each time.
QPixmap textPicture(const QSize& size, double pixelRatio, const std::function<void(QPainter&)>& draw);

/// `text`, a picture of text drawn without its outline, over the outline that its silhouette makes: one
/// silhouette for all the picture's lines, where drawing each line's outline on its own costs a picture each.
QPixmap outlinedPicture(const QPixmap& text, const Shadow& outline);

}  // namespace ui
