// What the framework's mix of a camera live shows, as a player of the ingest sees it.
#pragma once

#include <filesystem>

#include "platform/media/PixelBuffer.h"

namespace kx {

/// The host's picture with the co-host's quadrants in the tile's corner.
bool showsBoth(const platform::PixelBuffer& picture);

/// Whether a mix with the co-host's quadrants in its corner reached the platform.
/// Looks at the pictures that the file held when it was first read: a live publish's file keeps growing, and
/// the mixer may move it away for a new layout meanwhile.
bool showsBothPictures(const std::filesystem::path& file);

}  // namespace kx
