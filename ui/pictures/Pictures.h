// Pictures by name, drawn from the catalogues in resources/pictures/ (its README has the format), and a
// few operations on pictures. Main thread.
#pragma once

#include <QPixmap>
#include <QStringList>
#include <functional>

namespace ui {

/// An ending ".png" or ".jpg" is ignored. An unknown name is a fault of the program: it is reported and
/// gives a null picture.
QPixmap picture(const QString& name);

/// For names made from outside data, which may well name nothing: null, without a report.
QPixmap findPicture(const QString& name);

QStringList pictureNames();

/// Told of unknown names and of faults in the catalogues. By default they go to the console.
void setPictureFaultHandler(std::function<void(const QString& fault)> handler);

/// Named pictures have more pixels than points.
QSize pointSize(const QPixmap& picture);

/// The picture's shape in one colour.
QPixmap tinted(const QPixmap& picture, const QColor& color);

QPixmap blurred(const QPixmap& picture, int radius);

}  // namespace ui
