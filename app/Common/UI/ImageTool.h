// Redraws and saves pictures. Main thread.
#pragma once

#include <QImage>

namespace kx::ImageTool {

/// Exactly `size` pixels, whatever that does to the picture's shape.
QImage imageWithImageSimple(const QImage& image, const QSize& size);

/// As PNG, into the documents folder. A failure goes unreported.
void saveImage(const QImage& image, const QString& name);

}  // namespace kx::ImageTool
