#include "ui/core/Text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ui {
namespace {

constexpr double lineHeightPerSize = 1.3;
/// How far the middle of an ideograph lies above the baseline.
constexpr double middlePerSize = 0.37;
/// Four megabytes: a label as large as the screen. Text from outside may make a far taller one.
constexpr double maxTextPicturePixels = 1 << 20;
/// The copies of a text, about its place, that make its outline: eight keep a rim of two points unbroken.
constexpr int outlineSteps = 8;

QPointF shadowOffset(const Shadow& shadow) {
    return shadow.offset.isNull() ? QPointF(0, 1) : QPointF(shadow.offset);
}

/// Where the shadow's copies of a text lie from the text: one place, or a circle of them for an outline.
std::vector<QPointF> shadowOffsets(const Shadow& shadow) {
    if (!shadow.isOutline()) {
        return {shadowOffset(shadow)};
    }
    std::vector<QPointF> offsets;
    for (int step = 0; step < outlineSteps; ++step) {
        const double angle = 2 * std::numbers::pi * step / outlineSteps;
        offsets.emplace_back(shadow.radius * std::cos(angle), shadow.radius * std::sin(angle));
    }
    return offsets;
}

/// The shadow's colour at full opacity: a silhouette is filled with it, and its copies joined, before the
/// colour's own opacity is given to the whole.
QColor opaque(QColor color) {
    color.setAlpha(255);
    return color;
}

/// The copies of `silhouette` (a shape in the outline's colour at full opacity, pixel for pixel) about their
/// places, joined into one rim of the outline's colour. Copies of a translucent colour laid one on another
/// would darken where they overlap, into a rim darker than its colour and uneven along the glyphs.
QImage joinedCopies(const QImage& silhouette, const Shadow& outline, double pixelRatio) {
    QImage joined(silhouette.size(), QImage::Format_ARGB32_Premultiplied);
    joined.fill(Qt::transparent);
    QPainter onJoined(&joined);
    for (const QPointF& offset : shadowOffsets(outline)) {
        onJoined.drawImage(offset * pixelRatio, silhouette);
    }
    if (outline.color.alpha() < 255) {
        onJoined.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        onJoined.fillRect(joined.rect(), QColor(0, 0, 0, outline.color.alpha()));
    }
    return joined;
}

/// The shaped line's silhouette in the shadow's colour, drawn once and then copied to each of the outline's
/// places: drawing the glyphs at each step would cost as many times the line, colour glyphs above all.
void drawOutline(QPainter& painter, const QTextLayout& layout, const QTextLine& shaped,
                 const QPointF& topLeft, const Shadow& shadow) {
    // Room for what a glyph draws past its advance.
    const double margin = shadow.radius + painter.font().pixelSize() / 4.0;
    const QSizeF size(shaped.naturalTextWidth() + 2 * margin, shaped.height() + 2 * margin);
    const double pixelRatio = painter.device()->devicePixelRatioF();
    QImage silhouette((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (silhouette.isNull()) {
        return;
    }
    silhouette.setDevicePixelRatio(pixelRatio);
    silhouette.fill(Qt::transparent);
    {
        QPainter onSilhouette(&silhouette);
        onSilhouette.setRenderHints(painter.renderHints());
        onSilhouette.setFont(painter.font());
        onSilhouette.setPen(shadow.color);
        layout.draw(&onSilhouette, QPointF(margin, margin));
        // A colour glyph ignores the pen: its shape, not its picture, belongs to the outline.
        onSilhouette.setCompositionMode(QPainter::CompositionMode_SourceIn);
        onSilhouette.fillRect(QRectF(QPointF(), size), opaque(shadow.color));
    }
    const QPointF silhouetteTopLeft = topLeft - QPointF(margin, margin);
    if (shadow.color.alpha() == 255) {
        for (const QPointF& offset : shadowOffsets(shadow)) {
            painter.drawImage(silhouetteTopLeft + offset, silhouette);
        }
        return;
    }
    silhouette.setDevicePixelRatio(1);
    QImage rim = joinedCopies(silhouette, shadow, pixelRatio);
    rim.setDevicePixelRatio(pixelRatio);
    painter.drawImage(silhouetteTopLeft, rim);
}

}  // namespace

int lineHeight(const QFont& font) {
    return qRound(font.pixelSize() * lineHeightPerSize);
}

QStringList wrapText(const QString& text, const QFont& font, int width, int maxLines) {
    if (text.isEmpty()) {
        return {};
    }
    QString source = text;
    source.remove('\r').replace('\n', QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(source, font);
    layout.setTextOption(option);

    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            const QString rest = source.mid(line.textStart()).replace(QChar::LineSeparator, ' ');
            const QFontMetricsF metrics(font);
            const bool fits = metrics.horizontalAdvance(rest) <= width;
            lines.append(fits ? rest : metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(source.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator));
    }
    layout.endLayout();
    return lines;
}

QSize textSize(const QString& text, const QFont& font, int maxWidth, int maxLines) {
    const QFontMetricsF metrics(font);
    const QStringList lines = wrapText(text, font, maxWidth, maxLines);
    double width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    // One spare point, because the last glyph may reach past its advance and would then wrap.
    const int needed = lines.isEmpty() ? 0 : static_cast<int>(std::ceil(width)) + 1;
    return {std::min(needed, maxWidth), static_cast<int>(lines.size()) * lineHeight(font)};
}

void drawLine(QPainter& painter, const QRectF& rect, const QString& line, const QColor& color,
              Qt::Alignment alignment, const Shadow& shadow) {
    // Measuring shapes the line once more, which only a line that is not flush left needs.
    const auto spare = [&] { return rect.width() - QFontMetricsF(painter.font()).horizontalAdvance(line); };
    const double indent = alignment & Qt::AlignHCenter ? spare() / 2
                          : alignment & Qt::AlignRight ? spare()
                                                       : 0;
    const QPointF origin(rect.x() + indent,
                         std::round(rect.center().y() + painter.font().pixelSize() * middlePerSize));
    if (!shadow.isVisible()) {
        painter.setPen(color);
        painter.drawText(origin, line);
        return;
    }
    if (line.contains(QChar::LineSeparator)) {
        // A layout ends its line at the separator and would leave out the rest; a chat line may carry one.
        painter.setPen(shadow.color);
        for (const QPointF& offset : shadowOffsets(shadow)) {
            painter.drawText(origin + offset, line);
        }
        painter.setPen(color);
        painter.drawText(origin, line);
        return;
    }
    // Shaped once for both: shaping costs about as much as drawing, and every new row of a busy chat has
    // its text drawn so.
    QTextLayout layout(line, painter.font(), painter.device());
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine shaped = layout.createLine();
    layout.endLayout();
    const QPointF topLeft = origin - QPointF(0, shaped.ascent());
    if (shadow.isOutline()) {
        drawOutline(painter, layout, shaped, topLeft, shadow);
    } else {
        painter.setPen(shadow.color);
        layout.draw(&painter, topLeft + shadowOffset(shadow));
    }
    painter.setPen(color);
    layout.draw(&painter, topLeft);
}

QPixmap textPicture(const QSize& size, double pixelRatio, const std::function<void(QPainter&)>& draw) {
    const QSizeF pixels = QSizeF(size) * pixelRatio;
    if (size.isEmpty() || pixels.width() * pixels.height() > maxTextPicturePixels) {
        return {};
    }
    QPixmap picture(pixels.toSize());
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw(painter);
    return picture;
}

QPixmap outlinedPicture(const QPixmap& text, const Shadow& outline) {
    if (text.isNull() || !outline.isOutline()) {
        return text;
    }
    const double pixelRatio = text.devicePixelRatio();
    // In pixels throughout: the silhouette is filled, and copied, pixel for pixel.
    QImage silhouette = text.toImage();
    silhouette.setDevicePixelRatio(1);
    {
        QPainter onSilhouette(&silhouette);
        onSilhouette.setCompositionMode(QPainter::CompositionMode_SourceIn);
        onSilhouette.fillRect(silhouette.rect(), opaque(outline.color));
    }
    QImage outlined = joinedCopies(silhouette, outline, pixelRatio);
    {
        QPainter onOutlined(&outlined);
        QPixmap unscaled = text;
        unscaled.setDevicePixelRatio(1);
        onOutlined.drawPixmap(0, 0, unscaled);
    }
    outlined.setDevicePixelRatio(pixelRatio);
    return QPixmap::fromImage(std::move(outlined));
}

}  // namespace ui
