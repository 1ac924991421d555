/*
 * Decides which address a player tries next. The streams stand in order of preference, each with
 * its lines, and the cursors curStream and curLine count what has been taken: 0 means none, and
 * the current item is at the cursor minus one. SetStream fills the list, AddUltraSrc can put a
 * stream in front, and each MoveToNextLine then advances the cursors that the getters read.
 * Addresses are looked up only when a stream's turn comes.
 */
#include "framework/av/show/PlayInfo.h"

#include <algorithm>
#include <span>

#include "framework/av/stream/StreamUrls.h"
#include "framework/xplatform/common/Log.h"

namespace KELU::AV {
namespace {

constexpr char logTag[] = "StreamInfo";
constexpr std::size_t furtherUltraLines = 2;

// With three lines curLine stops at 3; the next call returns false and leaves it there.
bool takeLine(PlayInfo::StreamInfo& stream) {
    const bool hasUntriedLine = stream.curLine < stream.lines.size();
    stream.curLine += hasUntriedLine;
    return hasUntriedLine;
}

}  // namespace

// The fields named below survive; the streams and both cursors go back to their defaults.
void PlayInfo::Reset() {
    KELU_NOTICE(logTag, "[PlayInfo::Reset] chn: %d", chn);
    *this = {
        .chn = chn, .resolver = resolver, .viableSinceRestart = viableSinceRestart, .lmPullUrls = lmPullUrls};
}

void PlayInfo::SetStream(const KeluLiveStream& record, const std::string& streamParams, PlayType first) {
    Reset();
    params = streamParams;
    lmPullUrls = record.lmPullUrls;
    const bool rtmpFirst = first == PlayType::rtmp;
    // Runs true, false if rtmp is preferred, otherwise false, true, so the other kind follows as
    // fallback.
    for (const bool isRtmp : {rtmpFirst, !rtmpFirst}) {
        for (const std::string& url : isRtmp ? record.rtmpUrls : record.hdlUrls) {
            // The service must not be able to name a file of this machine.
            if (record.type == KeluLiveStream::Type::localFile || !url.starts_with(kLocalFilePrefix)) {
                streams.push_back({isRtmp ? PlayType::rtmp : PlayType::flv, AddParamsToUrl(url, params)});
            }
        }
    }
}

// Call before the first MoveToNextLine, since an insert in front shifts the streams that curStream
// counts. Five entries in `ips` give three lines: firstIP and two more.
void PlayInfo::AddUltraSrc(const std::string& url, const std::string& firstIP,
                           const std::vector<std::string>& ips) {
    if (url.starts_with(kLocalFilePrefix)) {
        return;
    }
    StreamInfo stream{.url = url, .ultra = true, .lines = {{{ultraSrcLineType, firstIP}}}};
    for (const std::string& ip : std::span(ips).first(std::min(ips.size(), furtherUltraLines))) {
        stream.lines.push_back({{ultraSrcLineType, ip}});
    }
    KELU_NOTICE(logTag, "[PlayInfo::AddUltraSrc] url: %s, ip count: %u", url, stream.lines.size());
    streams.insert(streams.begin(), std::move(stream));
}

// An ultra stream uses up its lines first; the others give one line per pass. Ultra U with two
// lines, then A and B with two each, yield U1, U2, A1, B1, A2, B2.
bool PlayInfo::MoveToNextLine() {
    if (StreamInfo* stream = currentStream();
        (stream && stream->ultra && takeLine(*stream)) || takeLineOfLaterStream()) {
        return true;
    }
    curStream = 0;
    if (takeLineOfLaterStream()) {
        return true;
    }
    curStream = 0;
    // Clearing the flag lets the recursion below happen only once, so a list without a usable line
    // ends in false.
    if (!std::exchange(viableSinceRestart, false)) {
        KELU_NOTICE(logTag, "[PlayInfo::MoveToNextLine] NO PLAY LINE.");
        return false;
    }
    KELU_NOTICE(logTag, "[PlayInfo::MoveToNextLine], no other line, try from the first one.");
    // Clears cursors and redirects. Ultra lines are kept because they were handed in; the others
    // are emptied so that they are resolved anew.
    for (StreamInfo& stream : streams) {
        stream = {stream.playType, stream.url, stream.ultra,
                  stream.ultra ? stream.lines : std::vector<LineInfo>()};
    }
    return MoveToNextLine();
}

bool PlayInfo::takeLineOfLaterStream() {
    while (StreamInfo* stream = GetNextStream()) {
        if (takeLine(*stream)) {
            return true;
        }
    }
    return false;
}

PlayInfo::StreamInfo* PlayInfo::GetNextStream() {
    if (curStream >= streams.size()) {
        return nullptr;
    }
    StreamInfo& stream = streams[curStream++];
    if (stream.lines.empty() && stream.effectiveUrl().starts_with(kLocalFilePrefix)) {
        // A local file needs no address, but takeLine needs an entry to take.
        stream.lines.emplace_back();
    } else if (stream.lines.empty()) {
        KELU_NOTICE(logTag, "[PlayInfo::GetNextStream2], init url: %s", stream.url);
        resolve(stream, stream.url);
    }
    if (stream.lines.empty()) {
        KELU_ERROR(logTag, "[PlayInfo::GetNextStream], DNS error, try next");
    }
    // Returned even without lines: takeLine then fails and the caller's loop goes on to the next
    // stream.
    return &stream;
}

void PlayInfo::resolve(StreamInfo& stream, const std::string& url) const {
    stream.lines.clear();
    stream.curLine = 0;
    for (const IPInfo& line : resolver(url)) {
        KELU_NOTICE(logTag, "\t%s: %s", line.type, line.ip);
        stream.lines.push_back({line});
    }
}

bool PlayInfo::UpdateHTTPRedirectUrl(const std::string& oldUrl, const std::string& newUrl) {
    KELU_NOTICE(logTag, "[PlayInfo::UpdateHTTPRedirectUrl], current index: %u, old: %s, new: %s",
                curStream - 1, oldUrl, newUrl);
    StreamInfo* stream = currentStream();
    // One redirect for each stream, so that a server that answers with its own address ends no differently.
    if (!stream || stream->url != oldUrl || !stream->redirectUrl.empty()) {
        return false;
    }
    KELU_NOTICE(logTag, "[PlayInfo::UpdateHTTPRedirectUrl], old: %s, new: %s", oldUrl, newUrl);
    stream->redirectUrl = newUrl;
    resolve(*stream, newUrl);
    // The redirected address counts as taken at once. If the lookup found none, GetCurrentLine
    // returns null, as 1 is beyond the empty list.
    stream->curLine = 1;
    return true;
}

PlayInfo::StreamInfo* PlayInfo::currentStream() {
    return curStream != 0 && curStream <= streams.size() ? &streams[curStream - 1] : nullptr;
}

// The pointer goes into a vector and is valid only until the lines or streams change.
PlayInfo::LineInfo* PlayInfo::GetCurrentLine() {
    StreamInfo* stream = currentStream();
    return stream && stream->curLine != 0 && stream->curLine <= stream->lines.size()
               ? &stream->lines[stream->curLine - 1]
               : nullptr;
}

IPInfo PlayInfo::GetCurrentIP() {
    const LineInfo* line = GetCurrentLine();
    return line ? static_cast<const IPInfo&>(*line) : IPInfo();
}

std::string PlayInfo::GetCurrentPlayUrl() {
    const StreamInfo* stream = currentStream();
    return stream ? stream->effectiveUrl() : "";
}

}  // namespace KELU::AV
