// A host's first live from the camera.

#include "tests/tours/TourSteps.h"

namespace test {
namespace {

void solo(Tour& tour) {
    launchFirstTime(tour);
    signInAsDemoHost(tour);

    click("竖屏直播");
    click("户外直播");
    click("高清");
    tour.step("preparation");
}

const bool registered = Tour::add("solo", solo);

}  // namespace
}  // namespace test
