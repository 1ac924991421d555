// Reads the catalogues of one folder and draws their entries. Main thread.
#pragma once

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <functional>

namespace ui {

class PictureCatalogue {
public:
    using FaultHandler = std::function<void(const QString& fault)>;

    PictureCatalogue(const QString& folder, FaultHandler onFault);

    QStringList names() const { return entries_.keys(); }

    /// Null for a name that the catalogues lack.
    QImage draw(const QString& name) const;

private:
    void read(const QString& fileName);
    void addFamily(const QString& pattern, const QJsonObject& family);
    void add(const QString& name, const QJsonObject& entry);

    /// The entry with what it takes over from those that it is "like".
    QJsonObject resolve(const QString& name) const;
    void drawSvg(QPainter& painter, const QRectF& rect, const QJsonObject& entry) const;
    void drawGlyph(QPainter& painter, const QRectF& rect, const QJsonObject& entry) const;

    QDir folder_;
    FaultHandler onFault_;
    QMap<QString, QJsonObject> entries_;
};

}  // namespace ui
