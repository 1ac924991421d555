#include "framework/av/show/PublishStreamInfo.h"

#include <algorithm>

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/common/Text.h"

namespace KELU::AV {
namespace {

constexpr char logTag[] = "StreamInfo";

}  // namespace

void PublishStreamInfo::SetPublishInfo(const KeluLivePublishInfo& info) {
    publishInfo = info;
    UpdateUltraSrc();
}

void PublishStreamInfo::UpdateUltraSrc(const std::vector<std::string>& newIPs) {
    std::vector<std::string>& ultraIPs = publishInfo.ultraSrcIps;
    if (!newIPs.empty()) {
        KELU_NOTICE(logTag, "[PublishStreamInfo::UpdateUltraSrc] get new ip list");
        ultraIPs = newIPs;
    }
    KELU_NOTICE(logTag, "[PublishStreamInfo::UpdateUltraSrc] ip count: %u, is new: %s", ultraIPs.size(),
                kelu::KeluDescription(!newIPs.empty()));
    lines.clear();
    if (publishFlag & publishAsSingleAnchor) {
        KELU_NOTICE(logTag, "[PublishStreamInfo::UpdateUltraSrc] SINGLE ANCHOR, ignore ultra server(%u)",
                    ultraIPs.size());
    } else {
        std::ranges::transform(ultraIPs, std::back_inserter(lines), [](const std::string& ip) {
            return IPInfo{ultraSrcLineType, ip};
        });
    }
    // The mixer takes its inputs from the ultra sources.
    if (!lines.empty() && !mixStreamID.empty()) {
        KELU_NOTICE(logTag, "[PublishStreamInfo::UpdateUltraSrc] Only push to KELU server");
    } else {
        std::ranges::copy(resolver(publishInfo.publishUrl), std::back_inserter(lines));
    }
    KELU_NOTICE(logTag, "%s, url: %s", "UpdateUltraSrc", publishInfo.publishUrl);
    for (const IPInfo& line : lines) {
        KELU_NOTICE(logTag, "\ttype: %s, ip: %s", line.type, line.ip);
    }
}

IPInfo PublishStreamInfo::GetNextPublishIP() {
    if (nextLine >= lines.size() && std::exchange(wrapAllowed, false)) {
        KELU_NOTICE(logTag, "%s, no other ip, try from the first one.", "GetNextPublishIP");
        nextLine = 0;
    }
    if (nextLine >= lines.size()) {
        KELU_WARNING(logTag, "[PublishStreamInfo::GetNextPublishIP] NO OTHER IP");
        return {};
    }
    const IPInfo& line = lines[nextLine++];
    currentUltraIP = line.type == ultraSrcLineType ? line.ip : "";
    KELU_NOTICE(logTag, "[PublishStreamInfo::GetNextPublishIP] ip: %s, type: %s", line.ip, line.type);
    return line;
}

IPInfo PublishStreamInfo::GetCurrentPublishIP() const {
    return nextLine != 0 && nextLine <= lines.size() ? lines[nextLine - 1] : IPInfo();
}

}  // namespace KELU::AV
