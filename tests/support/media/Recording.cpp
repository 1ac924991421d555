/*
 * Reads a recorded media file through ffprobe and ffmpeg. The constructor probes it once and keeps
 * the tracks, formats and metadata; the track methods then calculate rates from those packets
 * alone. Methods that need decoded content run ffmpeg on the file again at each call, so the file
 * has to stay in place for as long as they are used.
 */
#include "tests/support/media/Recording.h"

#include <algorithm>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "standins/base/ChildProcess.h"
#include "tests/support/media/Clips.h"

namespace test {
namespace {

using nlohmann::json;
using std::to_string;

json probe(const std::filesystem::path& file) {
    const standins::ProgramResult result = standins::runProgram(
        {"ffprobe", "-v", "error", "-of", "json", "-flv_full_metadata", "1", "-show_entries",
         "stream:format_tags:packet=codec_type,pts_time,size,flags", file});
    if (result.status != 0) {
        throw std::runtime_error("ffprobe failed: " + result.errors);
    }
    return json::parse(result.output);
}

// Packets are matched by kind, not by stream number, so this suits a file with at most one video
// and one audio stream. ffprobe writes times and sizes as text; a missing one counts as 0.
Recording::Track trackOf(const json& stream, const json& packets) {
    Recording::Track track{stream.value("codec_name", ""), stream.value("profile", "")};
    for (const json& packet : packets) {
        if (packet["codec_type"] == stream["codec_type"]) {
            track.packets.push_back({std::stod(packet.value("pts_time", "0")),
                                     std::stoi(packet.value("size", "0")),
                                     packet.value("flags", "").starts_with('K')});
        }
    }
    return track;
}

}  // namespace

// From the first packet's time to the last one's, so the last packet's own duration is not in it.
double Recording::Track::seconds() const {
    return packets.empty() ? 0 : packets.back().seconds - packets.front().seconds;
}

double Recording::Track::packetsPerSecond() const {
    // Counts the intervals rather than the packets: 61 packets over 2 seconds are 30 per second.
    // With no packet or just one, the length is 0 and so is the rate.
    return seconds() > 0 ? static_cast<double>(packets.size() - 1) / seconds() : 0;
}

double Recording::Track::bitsPerSecond() const {
    double bits = 0;
    for (const Packet& packet : packets) {
        bits += 8.0 * packet.bytes;
    }
    // Mean packet size times packet rate, because the span lacks the last packet's duration. 61
    // packets of 1000 bytes over 2 seconds give 8000 * 30 = 240000; dividing all bits by 2 seconds
    // would give 244000.
    return packets.empty() ? 0 : bits / static_cast<double>(packets.size()) * packetsPerSecond();
}

// Slides a window that ends at each packet in turn and keeps the largest sum. `seconds` must be
// greater than the tolerance, so that `first` stops at `last` at the latest.
int Recording::Track::largestBytesWithin(double seconds) const {
    // The times are those of the file, in milliseconds at best.
    constexpr double toleranceSeconds = 1e-6;
    std::vector<Packet> inTime = packets;
    // Packets are stored in the file's order, in which presentation times can go back when frames
    // are reordered.
    std::ranges::sort(inTime, {}, &Packet::seconds);
    int largest = 0;
    int within = 0;
    auto first = inTime.begin();
    for (auto last = inTime.begin(); last != inTime.end(); ++last) {
        within += last->bytes;
        // A packet exactly `seconds` old is out: with 100 bytes at 0, 0.5 and 1 s and a window of
        // 1 s, the result is 200. The tolerance keeps rounding from letting it back in.
        for (; first->seconds <= last->seconds - seconds + toleranceSeconds; ++first) {
            within -= first->bytes;
        }
        largest = std::max(largest, within);
    }
    return largest;
}

Recording::Recording(std::filesystem::path path) : file(std::move(path)) {
    json facts = probe(file);
    for (const json& stream : facts["streams"]) {
        if (stream.value("codec_type", "") == "video") {
            video = trackOf(stream, facts["packets"]);
            size = {stream.value("width", 0), stream.value("height", 0)};
        } else if (stream.value("codec_type", "") == "audio") {
            audio = trackOf(stream, facts["packets"]);
            audioFormat = {std::stoi(stream.value("sample_rate", "0")), stream.value("channels", 0)};
        }
    }
    // On a json that is not const, looking up missing tags yields null, and the loop then runs
    // zero times.
    for (const auto& [key, value] : facts["format"]["tags"].items()) {
        metadata[key] = value;
    }
}

// Decodes everything and discards the output; an empty result means that ffmpeg had nothing else
// to report.
std::string Recording::decodeErrors() const {
    // With the file's own time base, two frames that are close together do not collide in the output.
    const standins::ProgramResult result =
        standins::runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-fps_mode", "passthrough",
                              "-enc_time_base:v", "-1", "-f", "null", "-"});
    // A sender that was held up stamps several frames with one millisecond. Time going back is still
    // reported.
    static const std::regex sharedTimeStamp(R"(\[null @ [^\n]* dts to muxer in stream \d+: (\d+) >= \1\n)");
    // The back-reference matches equal times only: "5 >= 5" is removed, while "7 >= 5" stays.
    const std::string errors = std::regex_replace(result.errors, sharedTimeStamp, "");
    // A failure must not look like success just because ffmpeg printed nothing or only the lines
    // removed above.
    return result.status != 0 && errors.empty() ? "ffmpeg failed" : errors;
}

// Counts decoded frames from 0. The scaling gives the expected byte count even if the stream
// changes its size midway. An index past the end yields no bytes, and so null.
platform::PixelBufferPtr Recording::picture(int index) const {
    const std::string filter = "select='eq(n," + to_string(index) + ")',scale=" + to_string(size.width) +
                               ":" + to_string(size.height);
    const std::string bytes = runFfmpeg({"-i", file, "-vf", filter, "-fps_mode", "passthrough", "-frames:v",
                                         "1", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
    platform::PixelBufferPtr result = platform::PixelBuffer::create(platform::PixelFormat::bgra, size);
    if (!result || bytes.size() != result->byteCount()) {
        return nullptr;
    }
    std::memcpy(result->data(), bytes.data(), bytes.size());
    return result;
}

std::vector<int> Recording::brightnesses() const {
    std::vector<int> result;
    // Each frame is averaged down to a single grey pixel, so the output has one byte per frame.
    // Reading it as unsigned keeps levels above 127 from turning negative.
    for (const unsigned char level : runFfmpeg({"-i", file, "-vf", "format=gray,scale=1:1:flags=area",
                                                "-fps_mode", "passthrough", "-f", "rawvideo", "-"})) {
        result.push_back(level);
    }
    return result;
}

std::vector<std::int16_t> Recording::sound(platform::AudioFormat format) const {
    const std::string bytes = runFfmpeg({"-i", file, "-ar", to_string(format.sampleRate), "-ac",
                                         to_string(format.channels), "-f", "s16le", "-"});
    // ffmpeg converts to the wanted rate and channel count and interleaves the channels. The
    // division drops an incomplete last sample, and the copy below is limited to match.
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    bytes.copy(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(std::int16_t));
    return samples;
}

}  // namespace test
