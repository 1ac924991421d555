// What the stream service says of a stream, and what it grants an anchor. Plain values.
#pragma once

#include <string>
#include <vector>

#include "framework/av/AVTypes.h"
#include "framework/xplatform/common/Json.h"

namespace KELU::AV {

struct KeluLiveStream {
    enum class Type { ordinary = 0, mixed = 1, localFile = 2 };

    std::string id;
    std::string streamAlias;  ///< The app's name for it; parameters may follow a '?'.
    std::string idName;       ///< Of the publisher.
    std::string nickName;
    std::string title;
    Type type = Type::ordinary;
    std::vector<std::string> rtmpUrls;
    std::vector<std::string> hlsUrls;
    std::vector<std::string> hdlUrls;     ///< HTTP-FLV.
    std::vector<std::string> lmPullUrls;  ///< For a co-host, on the service's low-latency servers.
};

struct KeluLivePublishInfo {
    std::string streamAlias;
    std::string publishUrl;
    std::string ultraPublishUrl;   ///< For the low-latency servers, the "ultra sources".
    std::string activePublishUrl;  ///< Whichever of the two the live show is sending to.
    std::string ultraRtmpUrl;
    std::vector<std::string> ultraSrcIps;
    KeluLiveStream stream;
};

/// One element of a reply's "play".
KeluLiveStream Json2LiveStream(const kelu::CKeluJson& json);
std::vector<KeluLiveStream> Json2LiveStreams(const kelu::CKeluJson& array);

KeluStreamInfo CreateStreamInfo(const KeluLiveStream& stream, const std::string& mixStreamID);

}  // namespace KELU::AV
