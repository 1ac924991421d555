/*
 * Opens a file or a capture device through FFmpeg and hands out packets or decoded frames of one
 * stream. The factories run open() and then openDecoder(), which set up the state that the reading
 * methods use unchecked, so only an input that came from a factory may be read. A file is read
 * with readFrame() and seek(), a device with readPacket() and decode(). Positions are converted
 * between the stream's time base and time from the file's start.
 */
#include "platform/capture/MediaInput.h"

#include <cmath>
#include <filesystem>

#include <dlfcn.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/display.h>
}

namespace platform {
namespace {

// The device library brings some sixty libraries of its own (its filters, players, sound servers and
// speech engines), whose loading and binding slowed every start down. It is loaded with the first device.
bool registerDevices(std::string& problem) {
    // Runs once in the process, even if several threads arrive together. A failure is kept too, so
    // later calls report it without another attempt.
    static const std::string failure = [] {
        // The major version comes from the headers used in the build, so the function fits the
        // type it is cast to below.
        void* library = dlopen("libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR), RTLD_NOW);
        void* registerAll = library ? dlsym(library, "avdevice_register_all") : nullptr;
        if (!registerAll) {
            const char* reason = dlerror();
            return std::string(reason ? reason : "the device library cannot be loaded");
        }
        reinterpret_cast<decltype(&avdevice_register_all)>(registerAll)();
        return std::string();
    }();
    if (!failure.empty()) {
        problem = failure;
    }
    return failure.empty();
}

}  // namespace

using std::chrono::microseconds;

constexpr AVRational microsecondBase{1, AV_TIME_BASE};

std::unique_ptr<MediaInput> MediaInput::openFile(const std::string& path, AVMediaType type,
                                                 std::string& problem) {
    if (std::error_code ignored; !std::filesystem::is_regular_file(path, ignored)) {
        // A folder is there, and "no such file" would send its user looking for a typing mistake.
        problem = std::filesystem::is_directory(path, ignored) ? "it is a folder, not a media file"
                                                               : "there is no such file";
        return nullptr;
    }
    auto input = std::make_unique<MediaInput>();
    // The prefix makes FFmpeg take a name with a colon in it as a path. The whitelist keeps a file
    // that refers to other addresses, such as a playlist, from reaching the network.
    int result = input->open("file:" + path, nullptr, {{"protocol_whitelist", "file"}});
    // Each step runs only if those before it succeeded, so `result` keeps the first error.
    result = result < 0 ? result : avformat_find_stream_info(input->format_.get(), nullptr);
    result = result < 0 ? result : input->openDecoder(type);
    if (result == AVERROR_STREAM_NOT_FOUND) {
        problem = type == AVMEDIA_TYPE_VIDEO ? "it holds no video" : "it holds no sound";
    } else if (result < 0) {
        // An unknown duration is AV_NOPTS_VALUE, a negative number, so the next test catches it as
        // well as zero.
        problem = ffmpeg::errorText(result);
    } else if (input->format_->duration <= 0) {
        problem = "its length is unknown";
    } else {
        return input;
    }
    return nullptr;
}

std::unique_ptr<MediaInput> MediaInput::openDevice(const char* driver, const std::string& name,
                                                   const Options& options, std::string& problem) {
    if (!registerDevices(problem)) {
        return nullptr;
    }
    auto input = std::make_unique<MediaInput>();
    const AVInputFormat* const format = av_find_input_format(driver);
    int result = format ? input->open(name, format, options) : AVERROR_DEMUXER_NOT_FOUND;
    result = result < 0 ? result : input->openDecoder(AVMEDIA_TYPE_VIDEO);
    if (result < 0) {
        problem = ffmpeg::errorText(result);
        return nullptr;
    }
    return input;
}

int MediaInput::open(const std::string& address, const AVInputFormat* driver, const Options& options) {
    ffmpeg::silenceLog();
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options) {
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    }
    // Allocated beforehand so that the flag is in place when the device opens. Without it, reading
    // would wait for the next picture instead of returning with nothing.
    AVFormatContext* context = avformat_alloc_context();
    if (driver) {
        context->flags |= AVFMT_FLAG_NONBLOCK;
    }
    // On failure this frees the context and sets the pointer to null, so format_ never owns a dead
    // one. The dictionary comes back with the options that were not used and still has to be
    // freed.
    const int result = avformat_open_input(&context, address.c_str(), driver, &dictionary);
    av_dict_free(&dictionary);
    format_.reset(context);
    return result;
}

int MediaInput::openDecoder(AVMediaType type) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format_.get(), type, -1, -1, &codec, 0);
    if (index < 0) {
        return index;
    }
    stream_ = format_->streams[index];
    decoder_ = ffmpeg::makeContext(codec);
    decoder_->pkt_timebase = stream_->time_base;
    const int result = avcodec_parameters_to_context(decoder_.get(), stream_->codecpar);
    return result < 0 ? result : avcodec_open2(decoder_.get(), nullptr, nullptr);
}

ffmpeg::Packet MediaInput::readPacket() {
    ffmpeg::Packet packet(av_packet_alloc());
    // Ends on any error, so end of file, a failed read and a device with nothing new all give
    // null.
    while (av_read_frame(format_.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream_->index) {
            return packet;
        }
        av_packet_unref(packet.get());
    }
    return nullptr;
}

ffmpeg::Frame MediaInput::decode(const AVPacket& packet) {
    // An empty packet would tell the decoder that the stream has ended, and it would then refuse
    // the packets that follow.
    const bool accepted = packet.size > 0 && avcodec_send_packet(decoder_.get(), &packet) == 0;
    return accepted ? ffmpeg::receiveFrame(*decoder_) : nullptr;
}

ffmpeg::Frame MediaInput::readFrame() {
    for (;;) {
        // Asked before more is read, because one packet may give several frames or none.
        if (ffmpeg::Frame frame = ffmpeg::receiveFrame(*decoder_)) {
            return frame;
        }
        // The null packet at the end draws the last frames out; damaged packets are passed over.
        const ffmpeg::Packet packet = readPacket();
        // The first null packet is accepted and starts the draining. Once the last frame is out,
        // the next one is refused, which ends the loop.
        if (avcodec_send_packet(decoder_.get(), packet.get()) < 0 && !packet) {
            return nullptr;
        }
    }
}

void MediaInput::seek(MediaClock::duration position) {
    // With a start time of 1.4 s and a time base of 1/90000, position 2 s becomes 3.4 s, or
    // 306000.
    const std::int64_t time =
        av_rescale_q(startMicroseconds() + duration_cast<microseconds>(position).count(), microsecondBase,
                     stream_->time_base);
    if (av_seek_frame(format_.get(), stream_->index, time, AVSEEK_FLAG_BACKWARD) < 0) {
        // The stream begins after that time.
        av_seek_frame(format_.get(), stream_->index, time, 0);
    }
    // Drops frames from the old place. It also ends the draining, so a file that was read to its
    // end can be read again.
    avcodec_flush_buffers(decoder_.get());
}

MediaClock::duration MediaInput::positionOf(const AVFrame& frame) const {
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE) {
        return {};
    }
    return microseconds(av_rescale_q(frame.best_effort_timestamp, stream_->time_base, microsecondBase) -
                        startMicroseconds());
}

MediaClock::duration MediaInput::length() const {
    return microseconds(format_->duration);
}

int MediaInput::turnDegrees() const {
    const std::uint8_t* matrix = av_stream_get_side_data(stream_, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    const double anticlockwise =
        matrix ? av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)) : 0;
    // FFmpeg gives the angle anticlockwise, from -180 to 180, and NaN for a matrix that cannot be
    // inverted. An angle of -90 becomes 90; the result may be negative.
    return std::isfinite(anticlockwise) ? -static_cast<int>(std::lround(anticlockwise)) : 0;
}

std::int64_t MediaInput::startMicroseconds() const {
    return format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time;
}

}  // namespace platform
