// The bodies of FLV's audio and video tags: H.264, AAC and Nellymoser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/ve/engine/transport/Message.h"

namespace AVE {

// The parameter sets are bare NAL units; a picture is NAL units behind 4-byte lengths.
std::string avcSequenceHeader(std::string_view sps, std::string_view pps);
std::string avcPicture(std::string_view lengthPrefixed, bool isKeyFrame);
std::string aacSequenceHeader(std::string_view audioSpecificConfig);
std::string aacFrame(std::string_view frame);

bool isSequenceHeader(const Message& tag);
bool isKeyFrame(const Message& tag);

struct AudioTag {
    enum class Kind { aacConfig, aacFrame, nellymoser };

    Kind kind;
    std::string_view data;
    int sampleRate = 0;  ///< Of Nellymoser; AAC tells its own.
};

/// Nothing for another codec.
std::optional<AudioTag> readAudioTag(std::string_view body);

/// Turns the video tags of one stream into access units with start codes.
class AvcUnpacker {
public:
    /// A key frame gets the parameter sets in front. Empty for a sequence header, a damaged tag, another
    /// codec, and everything before the first key frame.
    std::string unpack(const Message& tag);

private:
    void readSequenceHeader(std::string_view record);

    std::string parameterSets_;
    std::size_t lengthBytes_ = 4;
    bool seenKeyFrame_ = false;
};

}  // namespace AVE
