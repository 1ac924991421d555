/*
 * Answers the calls by which clients sign streams in and out, ask what a channel plays, and start
 * or stop mixes. Listing a stream creates its channel if needed and opens an input that plays it,
 * so that a later mix can take that input over already running. Running mixes are kept by target
 * address, which startMix() and stopMix() both derive through mixTarget(). The registered handlers
 * and the public methods take mutex_; the private methods rely on it being held and do not lock.
 */
#include "standins/stream/StreamService.h"

#include <algorithm>
#include <regex>

namespace standins {

using nlohmann::json;

namespace {

// In the test environment a client puts its app before the name, and expects the bare name back.
std::string aliasOf(const std::string& stream) {
    // Takes the prefix off at the start of the name only: "kelutest-12-abc" becomes "abc", and a
    // name without it comes back unchanged.
    static const std::regex testPrefix("^kelutest-[0-9]+-");
    return std::regex_replace(stream, testPrefix, "");
}

/// The mix is composed in memory: a picture or a rectangle larger than this on a side is refused.
constexpr int largestSide = 4096;
constexpr int highestFrameRate = 60;

}  // namespace

StreamService::StreamService(FrameworkService& service, RtmpServer& media, Options options)
    : media_(media), options_(std::move(options)) {
    if (options_.rtmpUrl.empty()) {
        // This address is what clients are told. The service's own inputs and mixes go through
        // directUrl() instead, whatever is set here.
        options_.rtmpUrl = media_.url(options_.application);
    }
    const std::pair<const char*, json (StreamService::*)(const json&)> operations[] = {
        {"/anchor/login", &StreamService::signIn},  {"/anchor/logout", &StreamService::signOut},
        {"/anchor/hb", &StreamService::heartbeat},  {"/hb/get", &StreamService::listStreams},
        {"/mix/start", &StreamService::startMix},   {"/mix/stop", &StreamService::stopMix},
        {"/stream/stop", &StreamService::freeName},
    };
    for (const auto& [path, operation] : operations) {
        // The handler copies the member pointer, since the table ends with the constructor, and
        // keeps `this`, so the service object must stay in place while calls can arrive.
        paths_.push_back(service.handle(path, [this, operation = operation](const ServiceCall& call) {
            const std::lock_guard lock(mutex_);
            return (this->*operation)(call.body);
        }));
    }
}

void StreamService::announce(const std::string& channel, const std::string& user, const std::string& stream) {
    const std::lock_guard lock(mutex_);
    list(channel, user, stream);
}

// Unlike signOut(), this ends no mix: a mixer holds its own share of the input and goes on showing
// it. A stream that the channel does not list changes nothing, not even the version.
void StreamService::withdraw(const std::string& channelName, const std::string& stream) {
    const std::lock_guard lock(mutex_);
    const auto channel = channels_.find(channelName);
    if (channel == channels_.end() || channel->second.streams.erase(stream) == 0) {
        return;
    }
    inputs_.erase(stream);
    ++channel->second.listVersion;
    if (channel->second.streams.empty()) {
        // An empty channel is removed, so heartbeats for it are refused from then on, and the same
        // name listed later gets a new live id.
        channels_.erase(channel);
    }
}

std::vector<std::string> StreamService::listed(const std::string& channelName) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const auto channel = channels_.find(channelName); channel != channels_.end()) {
        std::ranges::transform(channel->second.streams, std::back_inserter(names),
                               [](const auto& entry) { return entry.first; });
    }
    return names;
}

json StreamService::signIn(const json& request) {
    const std::string stream = request.at("stream_id");
    const std::string streamTemplate = options_.rtmpUrl + "/{STREAM_NAME}";
    // The entry is listed before the answer is built, so the client finds its own stream in the
    // play list. A missing field throws from at() before anything is listed, as the arguments are
    // read first.
    json data = channelData(request, list(request.at("live_channel"), request.at("id_name"), stream));
    data.update({{"stream_id", stream},
                 {"stream_alias", aliasOf(stream)},
                 {"publish_url", options_.rtmpUrl + '/' + stream},
                 {"publish_ips", options_.publishIps},
                 {"lm_tpl", {{"publish_url", streamTemplate}, {"rtmp_url", streamTemplate}}},
                 {"hb_type", {{"type", 1}, {"interval", options_.heartbeatSeconds}}}});
    return FrameworkService::success(data);
}

json StreamService::signOut(const json& request) {
    // Clients sign out by the number that they were given at sign-in, not by channel name, so the
    // channels are searched for it.
    const auto channel = std::ranges::find(channels_, request.at("live_id").get<int>(),
                                           [](const auto& entry) { return entry.second.liveId; });
    if (channel == channels_.end()) {
        return FrameworkService::refusal(unknownLive, "no such live");
    }
    const std::string stream = request.value("stream_id", "");
    // Clients do not stop their mix when they leave, and it would go on holding the target's name.
    std::erase_if(mixers_, [&](const auto& entry) { return entry.second->baseUrl() == directUrl(stream); });
    // Mixes with this stream as their lowest layer have just ended, each joining its thread. Those
    // that show it higher up keep their share of the input and run on.
    inputs_.erase(stream);
    channel->second.streams.erase(stream);
    ++channel->second.listVersion;
    if (channel->second.streams.empty()) {
        channels_.erase(channel);
    }
    return FrameworkService::success();
}

// Refuses an unknown channel, where listStreams() answers with an empty list; a client can thus
// tell that its live has gone.
json StreamService::heartbeat(const json& request) {
    return channels_.contains(request.at("live_channel"))
               ? listStreams(request)
               : FrameworkService::refusal(unknownLive, "no such live");
}

json StreamService::listStreams(const json& request) {
    const auto channel = channels_.find(request.at("live_channel"));
    // With a temporary on one side, the conditional yields a copy of the channel, which lasts
    // until the answer is built.
    return FrameworkService::success(
        channelData(request, channel != channels_.end() ? channel->second : Channel()));
}

// Everything is checked before mixers_ is touched, so a refused request leaves a running mix as it
// was. Only the first output is used.
json StreamService::startMix(const json& request) {
    const json& output = request.at("MixOutput").at(0);
    MixLayout layout{.targetUrl = mixTarget(output),
                     .width = output.at("width"),
                     .height = output.at("height"),
                     .frameRate = output.at("fps"),
                     .bitrate = output.at("bitrate")};
    // ffmpeg would write to any other kind of address, a file included.
    if (!layout.targetUrl.starts_with("rtmp://") ||
        std::min({layout.width, layout.height, layout.frameRate, layout.bitrate}) < 1 ||
        std::max(layout.width, layout.height) > largestSide || layout.frameRate > highestFrameRate) {
        return FrameworkService::refusal(badMixOutput, "bad output");
    }
    // Mixer expects the lowest layer first. The sort is stable, so inputs on the same layer keep
    // the order of the request: layers 1, 0, 1 become the second, the first, the third.
    auto inputs = request.at("MixInput").get<std::vector<json>>();
    std::ranges::stable_sort(inputs, {},
                             [](const json& input) { return input.at("rect").at("layer").get<int>(); });
    for (const json& input : inputs) {
        if (!isListed(input.at("stream_id"))) {
            return FrameworkService::refusal(unknownMixInput, "no such input");
        }
        // Edges are read as 16-bit numbers, so their difference fits an int. Left 100 and right
        // 740 give a width of 640; left and top may be negative.
        const auto side = [&](const char* name) { return input.at("rect").at(name).get<std::int16_t>(); };
        layout.inputs.push_back({directUrl(input.at("stream_id")), side("left"), side("top"),
                                 side("right") - side("left"), side("bottom") - side("top")});
    }
    // A mixer reads its first input unasked, so an empty list must not get through. Swapped edges
    // are caught here too: left 300 and right 200 give -100.
    if (inputs.empty() || std::ranges::any_of(layout.inputs, [](const auto& input) {
            return input.width < 1 || input.height < 1 || std::max(input.width, input.height) > largestSide;
        })) {
        return FrameworkService::refusal(badMixInput, "bad input");
    }
    // Handing over the inputs that already play spares the mix the wait for a key frame; the mixer
    // opens any others itself. They are keyed by address, as the layout names them.
    Mixer::Inputs open;
    for (const json& input : inputs) {
        if (const auto found = inputs_.find(input.at("stream_id").get<std::string>());
            found != inputs_.end()) {
            open.emplace(found->second->url(), found->second);
        }
    }
    // A new layout of a running mix changes what it shows, not its publish. As a mixing service would, it
    // leaves a mix alone that is asked for again as it is.
    if (const auto running = mixers_.find(layout.targetUrl);
        running != mixers_.end() && running->second->layout().sameOutput(layout)) {
        if (!(running->second->layout() == layout)) {
            running->second->change(layout, open);
        }
    } else {
        // The old mixer must be gone, its thread joined and its publish closed, before the new one
        // starts; made first, the new one would find the target's name still in use.
        mixers_.erase(layout.targetUrl);
        mixers_[layout.targetUrl] = std::make_unique<Mixer>(layout, open);
    }
    const json mixed{{"stream_alias", output.value("stream_id", layout.targetUrl)},
                     {"rtmp_url", layout.targetUrl}};
    return FrameworkService::success({{"play", json::array({mixed})}});
}

// The request itself holds the address fields, which startMix() finds inside its output. Stopping
// a mix that does not run also succeeds.
json StreamService::stopMix(const json& request) {
    mixers_.erase(mixTarget(request));
    return FrameworkService::success();
}

json StreamService::freeName(const json& request) {
    const std::string stream = request.at("stream_id");
    if (!media_.isLive(stream)) {
        return FrameworkService::refusal(unknownStream, "no such stream");
    }
    // The channel's list and the stream's input stay. A mixer that loses its publish this way
    // connects again by itself.
    media_.dropPublisher(options_.application, stream);
    return FrameworkService::success();
}

StreamService::Channel& StreamService::list(const std::string& channelName, const std::string& user,
                                            const std::string& stream) {
    Channel& channel = channels_[channelName];
    // 0 marks a channel that the lookup above has just created; an existing one keeps its number.
    if (channel.liveId == 0) {
        channel.liveId = ++lastLiveId_;
    }
    channel.streams[stream] = playRecord(user, stream);
    // A stream listed again keeps its input, with the picture and sound gathered so far. Checking
    // first also avoids building an input, which has a thread of its own, just to discard it.
    if (!inputs_.contains(stream)) {
        inputs_.emplace(stream, std::make_shared<MixInput>(directUrl(stream)));
    }
    // Rises on a repeated listing too, since the record may now name another user.
    ++channel.listVersion;
    return channel;
}

// Built once, when the stream is listed, and then repeated as it is in every answer about its
// channel.
json StreamService::playRecord(const std::string& user, const std::string& stream) const {
    const json rtmpUrls = json::array({options_.rtmpUrl + '/' + stream});
    json record{{"id", stream},
                {"stream_alias", aliasOf(stream)},
                {"id_name", user},
                {"rtmp_url", rtmpUrls},
                {"lm_pull_url", rtmpUrls}};
    // Without an FLV address the field is left out rather than sent empty.
    if (!options_.flvUrl.empty()) {
        record["hdl_url"] = json::array({options_.flvUrl + '/' + stream + ".flv"});
    }
    return record;
}

json StreamService::channelData(const json& request, const Channel& channel) const {
    // Made an array explicitly, so that a channel without streams gives [] and not null.
    json play = json::array();
    for (const auto& [name, record] : channel.streams) {
        play.push_back(record);
    }
    return {{"id_name", request.value("id_name", "")},
            {"live_channel", request.at("live_channel")},
            {"live_id", channel.liveId},
            {"tid", channel.listVersion},
            {"play_tid", channel.listVersion},
            {"play", play}};
}

// Looks through all channels, so a mix may combine streams from different ones.
bool StreamService::isListed(const std::string& stream) const {
    return std::ranges::any_of(channels_,
                               [&](const auto& entry) { return entry.second.streams.contains(stream); });
}

// Also serves as an identity: signOut() compares it with a mix's lowest input, and inputs are
// matched to layers by it, so the same stream must give the same text each time.
std::string StreamService::directUrl(const std::string& stream) const {
    return media_.url(options_.application) + '/' + stream;
}

// An explicit address wins; otherwise the mix is published under its stream name on the media
// server. The result is the key in mixers_, so a stop must name its mix in a way that leads to the
// same address as the start.
std::string StreamService::mixTarget(const json& output) const {
    return output.contains("mixurl") ? output.at("mixurl").get<std::string>()
                                     : directUrl(output.at("stream_id"));
}

}  // namespace standins
