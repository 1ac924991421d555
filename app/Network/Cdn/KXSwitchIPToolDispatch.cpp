// The queries to the CDNs' dispatch services. The models that their answers fill live as long as the process.

#include <QRegularExpression>
#include <QUrl>

#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "app/Network/Cdn/KXCDNTool.h"
#include "app/Network/Cdn/KXSwitchIPTool.h"

namespace kx::KXSwitchIPTool {
namespace {

using Edges = KXIPSwitchModel::Edges;

struct Query {
    QString url;
    Parameters parameters;
    bool isHtml = true;
    const char* failureLabel;
};

Parameters viewerParameters(bool withRequestId = true) {
    const auto& tool = KXCDNTool::sharedKXCDNTool();
    return {{"playNum", getSwitchIPUID()},
            {"clientIp", tool.userISP.ip},
            {"r", withRequestId ? getAskID() : QString()},
            {"gId", tool.crrentGid}};
}

Parameters streamParameters(const Parameters& own) {
    Parameters parameters = viewerParameters();
    parameters.merge({{"app", "kxlive"}, {"stream", KXCDNTool::sharedKXCDNTool().crrentVid}});
    parameters.merge(own);
    return parameters;
}

void ask(const Query& query, Edges& edges, std::function<void(const PlainReply&)> success) {
    const auto failure = [&edges, label = query.failureLabel](const RequestFailure& reason) {
        edges.ip.clear();
        edges.query.clear();
        logFramed(label, reason.description);
    };
    KXNetworkManager::defaultManager().getOther(query.url, query.isHtml, query.parameters,
                                                {.success = std::move(success), .failure = failure});
}

void takeList(Edges& edges, const QJsonValue& list) {
    const QJsonArray addresses = list.toArray();
    edges.ipes.clear();
    for (qsizetype index = 0; index < addresses.size(); ++index) {
        edges.ipes.append(safeStringValueAtIndex(addresses, index));
    }
    edges.ip = edges.ipes.value(0);
}

void updateDLIPes(Edges& edges, const char* path, const char* protocol, const char* failureLabel) {
    const Parameters parameters =
        streamParameters({{"protocol", protocol}, {"domain", textSetting("api.webDomain")}});
    ask({textSetting("cdn.dlDispatchUrl") + path, parameters, true, failureLabel}, edges,
        [&edges](const PlainReply& reply) {
            if (const QJsonValue suggested = JSONObject(reply.text)["sug"]; suggested.toArray().isEmpty()) {
                edges.ipes.clear();
            } else {
                takeList(edges, suggested);
            }
        });
}

/// This CDN answers with the URL to which it would redirect a player.
void takeRedirect(Edges& edges, QString text) {
    text.remove(QRegularExpression(R"([\r\n \t]|&nbsp;)"));
    const QUrl url(text);
    edges.ip = url.host();
    edges.query.clear();
    if (text.isEmpty()) {
        return;
    }
    if (!edges.ip.isEmpty()) {
        edges.ipes = {edges.ip};
        edges.query = url.query(QUrl::FullyEncoded);
    }
    edges.query += '&' + viewerParameters().formEncoded();
}

void updateWSIPes(Edges& edges) {
    ask({textSetting("cdn.wsRedirectUrl") + "/kxlive/{0}.flv?get_url=1", {}, true, "网宿hdlIP失败"}, edges,
        [&edges](const PlainReply& reply) { takeRedirect(edges, reply.text); });
}

void updateYFIPes(Edges& edges, const char* cdn, const char* failureLabel) {
    const Parameters parameters = streamParameters({{"host", KXCDNTool::pullHost(cdn)}});
    ask({textSetting("cdn.yfDispatchUrl") + "/d/10086", parameters, false, failureLabel}, edges,
        [&edges](const PlainReply& reply) {
            if (reply.json.isObject()) {
                takeList(edges, reply.json["ips"]);
            }
        });
}

void updateDXIPes(Edges& edges) {
    Parameters parameters = viewerParameters(false);
    parameters.safeSetValue("domain", KXCDNTool::pullHost("152"));
    ask({textSetting("cdn.dxDispatchUrl") + "/dnsQuery", parameters, true, "电信hdlIP失败"}, edges,
        [&edges](const PlainReply& reply) { takeList(edges, JSONObject(reply.text)["data"]["ipList"]); });
}

}  // namespace

void updateIPes() {
    auto& tool = KXCDNTool::sharedKXCDNTool();
    updateDLIPes(tool.dlIpModel.rtmp, "/dnionget-bf", "rtmp", "帝联rtmpIP失败");
    updateDLIPes(tool.dlIpModel.hdl, "/hdlpull", "hdl", "帝联hdlIP失败");
    updateWSIPes(tool.wsIpModel.hdl);
    updateYFIPes(tool.yfIpModel.rtmp, "171", "云帆rtmpIP失败");
    updateYFIPes(tool.yfIpModel.hdl, "172", "云帆hdlIP失败");
    updateDXIPes(tool.dxIpModel.hdl);
}

}  // namespace kx::KXSwitchIPTool
