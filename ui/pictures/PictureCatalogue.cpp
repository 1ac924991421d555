/*
 * Turns JSON descriptions of pictures into images. The constructor reads the folder's *.json files
 * into one map, expanding an entry whose name contains {n} into its members at once. draw() then
 * resolves what an entry takes over through "like" and paints background, SVG and glyph on top of
 * one another. Since "like" is followed only when drawing, an entry may refer to one from a file
 * that is read later. Faults go to the handler, and the code carries on with what it has once that
 * returns.
 */
#include "ui/pictures/PictureCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/core/Text.h"
#include "ui/core/Theme.h"

namespace ui {
namespace {

constexpr int pixelsPerPoint = 2;
constexpr int defaultSize = 24;
constexpr int maxLikeDepth = 8;
constexpr double glyphShareOnBackground = 0.6;
/// In points, around a text that lies straight on pictures of any colour.
constexpr double defaultOutlineWidth = 2;
/// The copies of a text, about its place, that make its outline.
constexpr int outlineSteps = 16;
/// An emoji is wider than its font's size.
constexpr double emojiFontPerSize = 0.8;

QString textOf(const QJsonValue& value) {
    // QJsonValue::toString() gives an empty string for a number; by way of QVariant, 7 becomes
    // "7".
    return value.toVariant().toString();
}

/// The text in the outline's colour, once at each step of a circle about its place: the fill drawn over it
/// then keeps that much of a rim against whatever lies behind the picture.
void drawOutline(QPainter& painter, const QRectF& box, const QString& text, const QColor& color,
                 double width) {
    for (int step = 0; step < outlineSteps; ++step) {
        const double angle = 2 * std::numbers::pi * step / outlineSteps;
        drawLine(painter, box.translated(width * std::cos(angle), width * std::sin(angle)), text, color);
    }
}

/// Replaces each "{field}" in `text` by that field of the entry.
QString substitute(QString text, const QJsonObject& entry, bool forXml = false) {
    // With n = 7, "digit{n}.svg" becomes "digit7.svg"; braces around a name that is no field stay
    // as they are. For XML the value is escaped, so that a "<" or "&" in it does not break the
    // document.
    for (auto field = entry.begin(); field != entry.end(); ++field) {
        const QString value = textOf(field.value());
        text.replace('{' + field.key() + '}', forXml ? value.toHtmlEscaped() : value);
    }
    return text;
}

// An array [40, 20] is width and height, and a single 40 is a square. A size that is missing or no
// whole number gives a square of defaultSize.
QSize sizeOf(const QJsonValue& size) {
    if (size.isArray()) {
        return {size[0].toInt(), size[1].toInt()};
    }
    return {size.toInt(defaultSize), size.toInt(defaultSize)};
}

// A string is one colour, and an array is a gradient between its first two colours, from the top
// left to the bottom right. Anything else gives the empty brush, which paints nothing.
QBrush brushOf(const QJsonValue& paint, const QRectF& rect) {
    if (!paint.isArray()) {
        return paint.isString() ? QBrush(QColor(paint.toString())) : QBrush();
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops({{0, QColor(paint[0].toString())}, {1, QColor(paint[1].toString())}});
    return gradient;
}

void drawBackground(QPainter& painter, const QRectF& rect, const QJsonObject& entry) {
    const double borderWidth = entry.contains("border") ? entry["borderWidth"].toDouble(1) : 0;
    // A pen draws half its width to either side of the shape's edge. In a rect of 24 with a border
    // of 2 the shape runs from 1 to 23, so that the border ends at 0 and 24 and is not cut off.
    const QRectF shape = rect.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    const double radius =
        entry["shape"] == "circle" ? std::min(shape.width(), shape.height()) / 2 : entry["radius"].toDouble();
    painter.setPen(borderWidth > 0 ? QPen(brushOf(entry["border"], rect), borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(brushOf(entry["background"], rect));
    painter.drawRoundedRect(shape, radius, radius);
}

QFont glyphFont(const QString& family, double size) {
    QFont result(family);
    // Qt does not accept a pixel size of 0 or less, hence at least 1.
    result.setPixelSize(std::max(1, qRound(size)));
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    return result;
}

}  // namespace

PictureCatalogue::PictureCatalogue(const QString& folder, FaultHandler onFault)
    : folder_(folder), onFault_(std::move(onFault)) {
    // The order by name matters when a name occurs twice: add() lets the later entry replace the
    // earlier.
    for (const QString& fileName : folder_.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        read(fileName);
    }
}

void PictureCatalogue::read(const QString& fileName) {
    QFile file(folder_.filePath(fileName));
    file.open(QIODevice::ReadOnly);
    QJsonParseError error;
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll(), &error).object();
    // A file that could not be opened reads as empty, which is a parse error too. The object is
    // then empty, and the loop below adds nothing.
    if (error.error != QJsonParseError::NoError) {
        onFault_(QString("%1: %2 at byte %3").arg(file.fileName(), error.errorString()).arg(error.offset));
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry.key().contains("{n}")) {
            addFamily(entry.key(), entry->toObject());
        } else {
            add(entry.key(), entry->toObject());
        }
    }
}

void PictureCatalogue::addFamily(const QString& pattern, const QJsonObject& family) {
    // The members are the listed values, followed by the numbers of the range, both ends included.
    QJsonArray members = family["values"].toArray();
    if (const QJsonValue range = family["range"]; range.isArray()) {
        for (int n = range[0].toInt(); n <= range[1].toInt(); ++n) {
            members.append(n);
        }
    }
    const QJsonObject each = family["each"].toObject();
    for (qsizetype index = 0; index < members.size(); ++index) {
        // Each member starts as a copy of the family, and so shares every field that "each" does
        // not replace.
        QJsonObject entry = family;
        entry["n"] = members.at(index);
        for (auto field = each.begin(); field != each.end(); ++field) {
            const QJsonArray choices = field->toArray();
            // Spreads the choices evenly over the members in order: with 6 members and 2 choices,
            // members 0 to 2 get the first and 3 to 5 the second. As many choices as members pair
            // off one to one.
            entry[field.key()] = choices.at(index * choices.size() / members.size());
        }
        // The zeros go into the name alone: with 2 digits, member 7 is named with "07", while its
        // field n stays 7 for substitute().
        const QString member = textOf(members.at(index)).rightJustified(family["digits"].toInt(), '0');
        add(QString(pattern).replace("{n}", member), entry);
    }
}

void PictureCatalogue::add(const QString& name, const QJsonObject& entry) {
    if (entries_.contains(name)) {
        onFault_(QString("The picture \"%1\" is in the catalogues twice").arg(name));
    }
    entries_.insert(name, entry);
}

QJsonObject PictureCatalogue::resolve(const QString& name) const {
    QJsonObject entry = entries_.value(name);
    // Taking "like" out makes room for the base's own, so the next round goes one step further up
    // the chain. Fields already present are kept, so the nearest entry wins. The limit on depth
    // ends a chain that leads back to itself.
    for (int depth = 0; depth < maxLikeDepth && entry.contains("like"); ++depth) {
        const QString baseName = entry.take("like").toString();
        if (!entries_.contains(baseName)) {
            onFault_(QString("The picture \"%1\" is like the unknown \"%2\"").arg(name, baseName));
        }
        // An unknown base gives an empty object, which adds nothing and ends the chain.
        const QJsonObject base = entries_.value(baseName);
        for (auto field = base.begin(); field != base.end(); ++field) {
            if (!entry.contains(field.key())) {
                entry.insert(field.key(), field.value());
            }
        }
    }
    return entry;
}

QImage PictureCatalogue::draw(const QString& name) const {
    if (!entries_.contains(name)) {
        return {};
    }
    const QJsonObject entry = resolve(name);
    const QSize size = sizeOf(entry["size"]);
    const QRectF rect(QPointF(), size);
    // A size of 24 points makes 48 pixels. The device pixel ratio lets all the drawing below
    // reckon in points.
    QImage image(size * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawBackground(painter, rect, entry);
    if (entry.contains("svg")) {
        drawSvg(painter, rect, entry);
    }
    drawGlyph(painter, rect, entry);
    painter.end();

    if (entry["grey"].toBool()) {
        QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // Grayscale8 has no alpha channel, so the transparency is put back from the coloured
        // image.
        grey.setAlphaChannel(image.convertToFormat(QImage::Format_Alpha8));
        return grey;
    }
    return image;
}

void PictureCatalogue::drawSvg(QPainter& painter, const QRectF& rect, const QJsonObject& entry) const {
    // Fields are filled in both in the file's name and in its contents, so that one SVG can serve
    // several entries that differ in a colour, say.
    QFile file(folder_.filePath(substitute(entry["svg"].toString(), entry)));
    QSvgRenderer renderer;
    if (!file.open(QIODevice::ReadOnly) ||
        !renderer.load(substitute(QString::fromUtf8(file.readAll()), entry, true).toUtf8())) {
        onFault_(file.fileName() + " is not a readable SVG file");
        return;
    }
    renderer.render(&painter, rect);
}

void PictureCatalogue::drawGlyph(QPainter& painter, const QRectF& rect, const QJsonObject& entry) const {
    const bool isFramed = entry.contains("background") || entry.contains("border") || entry.contains("svg");
    // On a background of 40 x 20 a glyph gets 12 points, 0.6 of the shorter side; with nothing
    // behind it, the full 20. An explicit "glyphSize" overrides either.
    const double room = std::min(rect.width(), rect.height()) * (isFramed ? glyphShareOnBackground : 1);
    const double size = entry["glyphSize"].toDouble(room);
    const QColor color(entry["color"].toString(theme::text.name()));
    const QRectF box = rect.translated(entry["offset"][0].toDouble(), entry["offset"][1].toDouble());
    const auto field = [&](const char* key) { return substitute(textOf(entry[key]), entry); };

    if (entry.contains("icon")) {
        // The font turns the name of an icon into one square glyph; any other text stays a row of letters.
        const QFont icons = glyphFont("Material Icons", size);
        const double side = icons.pixelSize();
        if (qAbs(QFontMetricsF(icons).horizontalAdvance(field("icon")) - side) > 1) {
            onFault_(QString("The icon font has no \"%1\"").arg(field("icon")));
        }
        QPainterPath glyph;
        // addText() takes the left end of the baseline: for a side of 24 about the centre (12,
        // 12), that is (0, 24).
        glyph.addText(box.center() + QPointF(-side / 2, side / 2), icons, field("icon"));
        // By the default odd-even rule, overlapping contours of a glyph would leave holes.
        glyph.setFillRule(Qt::WindingFill);
        painter.fillPath(glyph, color);
    } else if (entry.contains("emoji")) {
        painter.setFont(glyphFont("Noto Color Emoji", size * emojiFontPerSize));
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, field("emoji"));
    } else if (entry.contains("text")) {
        painter.setFont(boldFont(qRound(size)));
        // The outline comes first, so that the text drawn afterwards covers all but its rim.
        if (entry.contains("outline")) {
            drawOutline(painter, box, field("text"), QColor(entry["outline"].toString()),
                        entry["outlineWidth"].toDouble(defaultOutlineWidth));
        }
        drawLine(painter, box, field("text"), color);
    }
}

}  // namespace ui
