// How long the program takes from exec until its sign-in page is on an X server's screen.
#pragma once

#include "standins/world/World.h"

namespace bench {

/// The median of several launches. Throws std::runtime_error if the page does not appear.
double measureStartMs(const standins::World& world);

}  // namespace bench
