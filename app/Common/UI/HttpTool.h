// Loads pictures from the web into image views. Main thread.
#pragma once

#include "ui/controls/ImageView.h"

namespace kx::HttpTool {

/// `place` shows until the picture fades in, and stays if it never comes.
void downloadImage(const QString& url, const QPixmap& place, ui::ImageView* imageView);

}  // namespace kx::HttpTool
