#include "framework/av/net/ServerConfig.h"

#include <utility>

namespace KELU::AV {
namespace {

LiveServiceStrategy strategyOf(const CKeluJson& value) {
    constexpr auto urlTemplate = LiveServiceStrategy::urlTemplate;
    return LiveServiceStrategy{value.AsInt()} == urlTemplate ? urlTemplate : LiveServiceStrategy::login;
}

std::vector<ServerAddress> serversOf(const CKeluJson& list) {
    std::vector<ServerAddress> servers;
    for (const auto& item : list.Items()) {
        const auto host = item["host"].AsString();
        if (const auto port = item["port"].AsUInt();
            !host.empty() && port != 0 && std::in_range<std::uint16_t>(port)) {
            servers.push_back({host, static_cast<std::uint16_t>(port)});
        }
    }
    return servers;
}

PublishCalcParams publishParamsOf(const CKeluJson& json) {
    const auto number = [&](const char* name) { return json[name].AsDouble(); };
    return {number("a"),  number("c1"), number("c2"), number("Gfps"),
            number("G1"), number("G2"), number("G3")};
}

PlayCalcParams playParamsOf(const CKeluJson& json) {
    const auto number = [&](const char* name) { return json[name].AsDouble(); };
    return {json["B1"].AsInt(), json["B2"].AsInt(), json["B3"].AsInt(), number("W0"), number("W1"),
            number("W2"),       number("W3"),       number("G1"),       number("G2"), number("G3")};
}

}  // namespace

InitData InitData::FromJson(const CKeluJson& data) {
    InitData init{
        .regionID = data["region_id"].AsString(),
        .publishStrategy = strategyOf(data["publish_strategy"]),
        .playStrategy = strategyOf(data["play_strategy"]),
        .publishUrlTemplate = data["publish_template"].AsString(),
        .rtmpUrlTemplates = data["rtmp_templates"].AsStrings(),
        .flvUrlTemplates = data["flv_templates"].AsStrings(),
        .hlsUrlTemplates = data["hls_templates"].AsStrings(),
        .publishParams = publishParamsOf(data["quality_params"]["publish"]),
        .playParams = playParamsOf(data["quality_params"]["play"]),
        .openAuth = data["open_auth"].AsBool(),
        .publishDispatchType = LMPublishDispatchType{data["open_dispatch"].AsInt()},
        .playDispatchType = LMPlayDispatchType{data["pull_dispatch"].AsInt()},
        .dispatchUrlTemplate = data["dispatch_url"].AsString(),
        .dispatchHost = data["dispatch_host"].AsString(),
        .speedTestIPs = serversOf(data["speed_test_ips"]),
        .speedTestHosts = serversOf(data["speed_test_hosts"]),
    };
    if (data["play_first"].AsString() == "flv") {
        init.playTypeOrder = {PlayType::flv, PlayType::rtmp};
    }
    return init;
}

std::vector<Route> Route::ListFromJson(const CKeluJson& data) {
    std::vector<Route> routes;
    for (const auto& item : data["routes"].Items()) {
        if (auto pattern = item["pattern"].AsString(); !pattern.empty()) {
            routes.push_back({std::move(pattern), item["type"].AsString(), item["ips"].AsStrings()});
        }
    }
    return routes;
}

}  // namespace KELU::AV
