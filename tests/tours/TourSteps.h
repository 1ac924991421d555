// The stretches that several tours have in common. Main thread.
#pragma once

#include "tests/tours/Tour.h"

namespace test {

/// The first launch, up to the sign-in page.
void launchFirstTime(Tour& tour);
/// From the sign-in page, past the captcha and the side menu's guide, to the preparation page.
void signInAsDemoHost(Tour& tour);
/// Until the camera room's preview shows a picture.
void awaitCameraPicture(Tour& tour);
/// What the platform is asked between the tap on "开始直播" and the chat, in either room.
void awaitRoomRequests(Tour& tour);

}  // namespace test
