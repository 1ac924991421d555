// The live show's record of one play channel: the addresses of its stream, the lines (servers) of each,
// and the order in which they are tried. Lives on "mt".
#pragma once

#include "framework/av/show/PublishStreamInfo.h"

namespace KELU::AV {

struct PlayInfo {
    struct LineInfo : IPInfo {
        // Since the engine was last started on this line; the times are wall seconds.
        std::int64_t selectedTime = 0;
        std::int64_t lastGoodTime = 0;
        bool viable = false;  ///< It has carried media.
        std::uint32_t noDataCount = 0;
    };

    struct StreamInfo {
        PlayType playType = PlayType::rtmp;
        std::string url;
        bool ultra = false;           ///< Its lines were given, and are never resolved anew.
        std::vector<LineInfo> lines;  ///< Else resolved when the stream is first reached.
        std::size_t curLine = 0;      ///< Counts from 1.
        std::string redirectUrl;

        const std::string& effectiveUrl() const {
            return playType == PlayType::flv && !redirectUrl.empty() ? redirectUrl : url;
        }
    };

    void Reset();
    /// Starts over with the record's addresses, those of the kind `first` in front.
    void SetStream(const KeluLiveStream& record, const std::string& streamParams, PlayType first);
    /// Puts a stream in front whose lines are `firstIP` and then two of `ips` at most.
    void AddUltraSrc(const std::string& url, const std::string& firstIP, const std::vector<std::string>& ips);

    /// An ultra source's lines come one after the other; the other streams take turns. When all are used up,
    /// they are resolved and tried again only if one of them has been viable.
    bool MoveToNextLine();
    /// Selects the first line of the new address. False unless `oldUrl` is the current stream's own.
    bool UpdateHTTPRedirectUrl(const std::string& oldUrl, const std::string& newUrl);

    // Null or empty while no line is selected.
    LineInfo* GetCurrentLine();
    IPInfo GetCurrentIP();
    std::string GetCurrentPlayUrl();

    bool IsReceiving() const { return state == PlayState::startingEngine || state == PlayState::started; }

    int chn = 0;
    HostResolver resolver;

    std::string streamID;
    std::string params;
    PlayState state = PlayState::ended;
    bool begun = false;                 ///< The app has been told so.
    std::uint32_t engineFailCount = 0;  ///< Failed connections in a row, once it has begun.
    std::uint32_t taskSeq = 0;          ///< Of its statistics task, its query and its delayed work.
    std::uint32_t playSeq = 0;          ///< Of its latest connection.
    std::vector<StreamInfo> streams;
    std::size_t curStream = 0;  ///< Counts from 1.

    // These outlast a reset.
    bool viableSinceRestart = false;
    std::vector<std::string> lmPullUrls;

private:
    StreamInfo* currentStream();
    StreamInfo* GetNextStream();
    void resolve(StreamInfo& stream, const std::string& url) const;
    bool takeLineOfLaterStream();
};

}  // namespace KELU::AV
