// The stretches that several tours have in common. Main thread.
#pragma once

#include "tests/tours/Tour.h"

namespace test {

/// The name under which the demo host's camera room publishes.
constexpr auto cameraStreamName = "v77&emlogo=1&tool=1";

/// The first launch, up to the sign-in page.
void launchFirstTime(Tour& tour);
/// From the sign-in page, past the captcha and the side menu's guide, to the preparation page.
void signInAsDemoHost(Tour& tour);
/// Whether the settings switch "camera" or "microphone" off, as the tour's options may.
bool isSwitchedOff(const std::string& device);
/// Until the camera room's preview shows a picture: a black one when the camera is switched off.
void awaitCameraPicture(Tour& tour);
/// Until the camera room's stream is at the ingest, its HUD has gone and its preview shows a picture.
void awaitCameraOnAir(Tour& tour);
/// What the platform is asked between the tap on "开始直播" and the chat, in either room.
void awaitRoomRequests(Tour& tour);
/// A viewer who joins the publish sees its picture from its first sound on: a key frame first, with the
/// sound.
void expectPictureWithFirstSound(Tour& tour, const Recording& recording);
/// A viewer's player reads the whole recording without a word: ffmpeg as it comes, which counts pictures
/// in slots of the stream's frame rate, with every error fatal.
void expectPlayedWithoutComplaint(Tour& tour, const Recording& recording);

}  // namespace test
