#include "framework/av/stream/KeluLiveStream.h"

#include <algorithm>

namespace KELU::AV {
namespace {

constexpr std::size_t maxIDBytes = 511;
constexpr std::size_t maxUrls = 10;

std::string idIfItFits(const std::string& id) {
    return id.size() <= maxIDBytes ? id : "";
}

std::vector<std::string> firstUrls(std::vector<std::string> urls) {
    urls.resize(std::min(urls.size(), maxUrls));
    std::erase(urls, "");
    return urls;
}

}  // namespace

KeluLiveStream Json2LiveStream(const kelu::CKeluJson& json) {
    return {.id = json["id"].AsString(),
            .streamAlias = json["stream_alias"].AsString(),
            .idName = json["id_name"].AsString(),
            .nickName = json["nick_name"].AsString(),
            .title = json["title"].AsString(),
            .type = json["type"].AsString() == "mix" ? KeluLiveStream::Type::mixed
                                                     : KeluLiveStream::Type::ordinary,
            .rtmpUrls = json["rtmp_url"].AsStrings(),
            .hlsUrls = json["hls_url"].AsStrings(),
            .hdlUrls = json["hdl_url"].AsStrings(),
            .lmPullUrls = json["lm_pull_url"].AsStrings()};
}

std::vector<KeluLiveStream> Json2LiveStreams(const kelu::CKeluJson& array) {
    std::vector<KeluLiveStream> streams;
    std::ranges::transform(array.Items(), std::back_inserter(streams), Json2LiveStream);
    return streams;
}

KeluStreamInfo CreateStreamInfo(const KeluLiveStream& stream, const std::string& mixStreamID) {
    return {idIfItFits(stream.streamAlias), idIfItFits(mixStreamID), firstUrls(stream.rtmpUrls),
            firstUrls(stream.hdlUrls), firstUrls(stream.hlsUrls)};
}

}  // namespace KELU::AV
