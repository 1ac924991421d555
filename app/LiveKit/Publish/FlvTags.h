// The bodies of the RTMP messages that a publisher sends. Any thread.
#pragma once

#include <string>

#include "app/LiveKit/Objects/JXFrame.h"
#include "app/LiveKit/Objects/JXLiveStreamInfo.h"

namespace kx::flv {

std::string metaData(const JXLiveStreamInfo& stream);

/// Empty if the frame lacks what the sequence header is made of.
std::string videoHeader(const JXVideoFrame& frame);
std::string audioHeader(const JXAudioFrame& frame);

std::string videoTag(const JXVideoFrame& frame);
std::string audioTag(const JXAudioFrame& frame);

}  // namespace kx::flv
