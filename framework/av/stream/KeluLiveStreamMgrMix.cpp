// Mixing, and the release of a stream name that a dead publisher still holds.

#include "framework/av/stream/KeluLiveStreamMgr.h"

namespace KELU::AV {

JsonObject CKeluLiveStreamMgr::MixTarget(const std::string& target) const {
    const bool isUrl = target.find("://") != std::string::npos;
    return JsonObject().AddIfSet(isUrl ? "mixurl" : "stream_id", isUrl ? target : ServiceName(target));
}

bool CKeluLiveStreamMgr::UpdateStreamMixConfig(const std::string& target,
                                               const std::vector<MixStreamConfig>& inputs, int outputWidth,
                                               int outputHeight) {
    if (!IsAnchor()) {
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::UpdateStreamMixConfig], not anchor");
        return false;
    }
    JsonArray layers;
    for (const MixStreamConfig& input : inputs) {
        const JsonObject rect{{"layer", layers.size()},
                              {"top", input.top},
                              {"left", input.left},
                              {"bottom", input.bottom},
                              {"right", input.right}};
        layers.push_back(JsonObject().AddIfSet("stream_id", ServiceName(input.streamID)).Add("rect", rect));
    }
    if (outputWidth == 0 || outputHeight == 0) {
        outputWidth = inputs.empty() ? 0 : inputs.front().right;
        outputHeight = inputs.empty() ? 0 : inputs.front().bottom;
    }
    const JsonObject output = MixTarget(target).Append({{"bitrate", setting_.bitrate.load()},
                                                        {"fps", setting_.fps.load()},
                                                        {"height", outputHeight},
                                                        {"width", outputWidth},
                                                        {"audio_enc_id", setting_.audioEncoderID.load()}});
    session_.pendingMixSeq =
        Send({.path = "/mix/start",
              .members = Identity().Add("MixInput", layers).Add("MixOutput", JsonArray{output}),
              .taskName = "_mix_start",
              .taskMessages = {{"StreamCount", inputs.size()}}},
             std::bind_front(&CKeluLiveStreamMgr::HandleUpdateStreamMixConfigRsp, this));
    return session_.pendingMixSeq != 0;
}

void CKeluLiveStreamMgr::HandleUpdateStreamMixConfigRsp(const HttpResult& result) {
    statistics_.SetTaskFinished(result.seq, result.error);
    if (result.seq != session_.pendingMixSeq) {
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::UpdateStreamMixConfig] rsp, seq mismatched: %x - %x",
                   result.seq, session_.pendingMixSeq);
        return;
    }
    session_.pendingMixSeq = 0;
    const StreamReply reply(result);
    KELU_DEBUG(logTag, "[CKeluLiveStreamMgr::HandleUpdateStreamMixConfigRsp], %s", result.body);
    if (result.error != 0) {
        setting_.Verbose("UpdateMixStreamConfig Error[%u]. Check Your Network", result.error);
    } else if (reply.code != 0) {
        setting_.Verbose("UpdateMixStreamConfig Error. Error[%u]: %s", reply.code, reply.codeText());
    }
    // Here each kind of address is a single text.
    const CKeluJson mixed = reply.data()["play"][0];
    const auto urlsOf = [&](const char* key) {
        const std::string url = mixed[key].AsString();
        return std::vector<std::string>(url.empty() ? 0 : 1, url);
    };
    if (callback_) {
        callback_->OnUpdateMixStreamResult(reply.code, {.streamAlias = mixed["stream_alias"].AsString(),
                                                        .rtmpUrls = urlsOf("rtmp_url"),
                                                        .hlsUrls = urlsOf("hls_url"),
                                                        .hdlUrls = urlsOf("hdl_url")});
    }
}

bool CKeluLiveStreamMgr::StopStreamMix(const std::string& target) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::StopStreamMix] stream: %s", target);
    session_.pendingMixSeq = 0;
    return Send({.path = "/mix/stop",
                 .members = Identity().Append(MixTarget(target)),
                 .taskName = "_mix_stop"},
                [this](const HttpResult& result) {
                    statistics_.SetTaskFinished(result.seq, result.error);
                    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::StopStreamMix] RSP err: %u", result.error);
                }) != 0;
}

bool CKeluLiveStreamMgr::CleanPublishState(const std::string& ip, std::uint32_t requestValue) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::CleanPublishState] login type: %x", session_.loginType);
    if (!IsAnchor()) {
        return false;
    }
    session_.pendingStreamStopSeq =
        Send({.path = "/stream/stop",
              .members = Identity().AddIfSet("ip", ip).AddIfSet("stream_id", serverStreamId_),
              .taskName = "_stream_stop",
              .taskMessages = {{"stream_id", serverStreamId_}, {"ip", ip}},
              .reportsRetries = false},
             [=, this](const HttpResult& result) { HandleCleanPublishStateRsp(result, requestValue); });
    return session_.pendingStreamStopSeq != 0;
}

void CKeluLiveStreamMgr::HandleCleanPublishStateRsp(const HttpResult& result, std::uint32_t requestValue) {
    KELU_NOTICE(logTag, "[CKeluLiveStreamMgr::CleanPublishState] RSP err: %u", result.error);
    if (result.seq != session_.pendingStreamStopSeq) {
        KELU_ERROR(logTag, "[CKeluLiveStreamMgr::CleanPublishState] RSP SEQ MISMATCHED");
        return;
    }
    session_.pendingStreamStopSeq = 0;
    KELU_DEBUG(logTag, "[CKeluLiveStreamMgr::CleanPublishState] RSP, %s", result.body);
    StreamReply reply(result);
    if (reply.json.IsValid() && !reply.json.HasMember("code")) {
        reply.code = StreamReply::noResponseError;
        reply.message = "no rsp";
    }
    if (result.error == 0 && reply.code != 0) {
        setting_.Verbose("Stop Publish Stream Error. Error[%d]: %s", reply.code, reply.codeText());
    }
    statistics_.SetTaskFinished(result.seq, reply.code, reply.message);
    if (callback_) {
        callback_->OnCleanPublishState(requestValue, reply.code);
    }
}

}  // namespace KELU::AV
