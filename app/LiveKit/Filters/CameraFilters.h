// The effects that the host can choose from. Any thread.
#pragma once

#include <vector>

#include "app/LiveKit/Image/ImageFilter.h"

namespace kx {

/// New ones, in the chooser's order.
std::vector<ImageFilterPtr> customFilters();

}  // namespace kx
