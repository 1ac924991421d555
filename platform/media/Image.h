// PNG and JPEG pictures as BGRA pixel buffers, with straight (not premultiplied) alpha. Any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/media/PixelBuffer.h"

namespace platform {

/// Both give null for anything that is not a sound picture of these formats.
PixelBufferPtr decodeImage(std::string_view bytes);
PixelBufferPtr loadImage(const std::filesystem::path& file);

}  // namespace platform
