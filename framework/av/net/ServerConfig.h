// What the service tells a client at start-up: its init data and its routes. Plain values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/av/net/States.h"
#include "framework/xplatform/common/Json.h"

namespace KELU::AV {

/// A server to probe, by IP address or by name.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
};

struct PublishCalcParams {
    double a = 0, c1 = 0, c2 = 0, Gfps = 0, G1 = 0, G2 = 0, G3 = 0;
};

struct PlayCalcParams {
    int B1 = 0, B2 = 0, B3 = 0;
    double W0 = 0, W1 = 0, W2 = 0, W3 = 0, G1 = 0, G2 = 0, G3 = 0;
};

/// The "data" of "/init.html". What it lacks keeps its default.
struct InitData {
    static InitData FromJson(const CKeluJson& data);

    std::string regionID;
    LiveServiceStrategy publishStrategy = LiveServiceStrategy::login;
    LiveServiceStrategy playStrategy = LiveServiceStrategy::login;
    std::string publishUrlTemplate;
    std::vector<std::string> rtmpUrlTemplates;
    std::vector<std::string> flvUrlTemplates;
    std::vector<std::string> hlsUrlTemplates;
    std::vector<PlayType> playTypeOrder{PlayType::rtmp, PlayType::flv};
    PublishCalcParams publishParams;
    PlayCalcParams playParams;

    bool openAuth = false;
    LMPublishDispatchType publishDispatchType = LMPublishDispatchType::anchorLogin;
    LMPlayDispatchType playDispatchType = LMPlayDispatchType::push;
    std::string dispatchUrlTemplate;
    std::string dispatchHost;

    std::vector<ServerAddress> speedTestIPs;
    std::vector<ServerAddress> speedTestHosts;
};

/// The addresses to use for every URL in which `pattern` occurs.
struct Route {
    /// From the "data" of "/route.html".
    static std::vector<Route> ListFromJson(const CKeluJson& data);

    std::string pattern;
    std::string lineType;
    std::vector<std::string> ips;
};

}  // namespace KELU::AV
