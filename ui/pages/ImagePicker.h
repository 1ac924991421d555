// Lets the user take a photo or choose one of their pictures, on pages of the app's own, without blocking.
// Main thread.
#pragma once

#include <QImage>
#include <functional>

class QWidget;

namespace ui {

enum class ImageSource { camera, library };

/// Editing cuts the picture to the square in its middle.
enum class ImageEditing { none, square };

QImage middleSquare(const QImage& image);

/// `picked` runs later, if `owner` still lives; with a null image when the user has given up.
void pickImage(QWidget* owner, ImageSource source, ImageEditing editing,
               std::function<void(const QImage& image)> picked);

/// For tests: stands in for the user's choice. An empty function restores the real pickers.
void setImageChooser(std::function<QImage(ImageSource source)> chooser);

}  // namespace ui
