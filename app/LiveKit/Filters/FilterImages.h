// The tone curves, masks and lookup table of the camera's effects, painted from formulas. Any thread.
#pragma once

#include <string_view>

#include "platform/media/PixelBuffer.h"

namespace kx {

/// BGRA with straight alpha, as some curves lie in that channel. Null for an unknown name.
platform::PixelBufferPtr filterImage(std::string_view name);

}  // namespace kx
