#include "standins/stream/MixInput.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <vector>

#include "standins/base/ChildLog.h"
#include "standins/stream/MediaHandles.h"

namespace standins {
namespace {

using namespace std::chrono_literals;

/// Before it plays again, after the stream ended or the media server refused.
constexpr auto replayPause = 50ms;
/// A publisher's pictures are decoded here, in the stand-ins' own process: larger ones are refused.
constexpr std::int64_t mostPixels = 4096 * 4096;
/// A stream that is listed but not yet published sends nothing for a while; this only ends a dead link.
constexpr char readTimeoutMicroseconds[] = "10000000";
/// What the sound keeps for its readers; how much it gathers before a reader starts, or goes on after running
/// dry: enough for the jitter of a busy publisher; and how far a reader may fall behind before it skips
/// ahead. Each gap and each skip shifts the sound after it, so they are kept for what a listener would
/// notice.
constexpr std::int64_t keptSoundFrames = MixInput::soundRateHz;
constexpr std::int64_t soundLeadFrames = MixInput::soundRateHz * 15 / 100;
constexpr std::int64_t longestSoundLagFrames = MixInput::soundRateHz * 6 / 10;
/// A publisher's sound is converted in slices of at most this many sample frames.
constexpr int sliceFrames = 4096;

}  // namespace

/// One play of the stream, from the connection to its end: the demuxer, a decoder for each of its streams,
/// and the resampler of its sound.
class MixInput::Session {
public:
    Session(MixInput& owner, const std::stop_token& stop) : owner_(owner), stop_(stop) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { av_channel_layout_uninit(&inputLayout_); }

    /// Plays until the stream ends, the connection fails or the owner stops.
    void play() {
        if (!open()) {
            return;
        }
        const PacketPtr packet(av_packet_alloc());
        std::int64_t packets = 0;
        int read = 0;
        for (; !stop_.stop_requested() && (read = av_read_frame(format_.get(), packet.get())) >= 0;
             ++packets) {
            if (AVCodecContext* decoder = decoderOf(packet->stream_index)) {
                decode(*decoder, packet.get());
            }
            av_packet_unref(packet.get());
        }
        if (!stop_.stop_requested()) {
            owner_.log_->note("the play ended after " + std::to_string(packets) +
                              " packets: " + errorText(read));
        }
    }

private:
    bool open() {
        AVFormatContext* format = avformat_alloc_context();
        format->interrupt_callback = {&stopRequested, const_cast<std::stop_token*>(&stop_)};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rw_timeout", readTimeoutMicroseconds, 0);
        // Each RTMP exchange of small messages would otherwise wait for the peer's delayed acknowledgement.
        av_dict_set(&options, "tcp_nodelay", "1", 0);
        // The FLV of an RTMP play announces its streams with their first packets: nothing is probed ahead.
        const int opened =
            avformat_open_input(&format, owner_.url_.c_str(), av_find_input_format("flv"), &options);
        av_dict_free(&options);
        if (opened < 0) {
            if (!stop_.stop_requested()) {
                owner_.log_->note("cannot play: " + errorText(opened));
            }
            return false;  // avformat_open_input frees the context itself.
        }
        owner_.log_->note("playing");
        format_.reset(format);
        return true;
    }

    AVCodecContext* decoderOf(int index) {
        if (const auto found = decoders_.find(index); found != decoders_.end()) {
            return found->second.get();
        }
        const AVCodecParameters& parameters = *format_->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
        CodecPtr decoder;
        if (codec &&
            (parameters.codec_type == AVMEDIA_TYPE_VIDEO || parameters.codec_type == AVMEDIA_TYPE_AUDIO)) {
            decoder.reset(avcodec_alloc_context3(codec));
            // A decoder with a thread per frame holds back as many pictures as it has threads.
            decoder->thread_count = 1;
            decoder->max_pixels = mostPixels;
            if (avcodec_parameters_to_context(decoder.get(), &parameters) < 0 ||
                avcodec_open2(decoder.get(), codec, nullptr) < 0) {
                decoder.reset();
            }
        }
        // A stream that cannot be decoded keeps its empty entry, and its packets are passed over.
        return decoders_.emplace(index, std::move(decoder)).first->second.get();
    }

    void decode(AVCodecContext& decoder, const AVPacket* packet) {
        if (avcodec_send_packet(&decoder, packet) < 0) {
            return;  // A damaged packet: the next ones may do.
        }
        for (FramePtr frame(av_frame_alloc()); avcodec_receive_frame(&decoder, frame.get()) >= 0;
             frame.reset(av_frame_alloc())) {
            if (decoder.codec_type == AVMEDIA_TYPE_VIDEO) {
                owner_.keepPicture(share(std::move(frame)));
            } else {
                resample(*frame);
            }
        }
    }

    void resample(const AVFrame& frame) {
        if (!resampler_ || frame.sample_rate != inputRateHz_ || frame.format != inputFormat_ ||
            av_channel_layout_compare(&frame.ch_layout, &inputLayout_) != 0) {
            SwrContext* resampler = nullptr;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, soundRateHz,
                                    const_cast<AVChannelLayout*>(&frame.ch_layout),
                                    static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(resampler) < 0) {
                swr_free(&resampler);
                return;
            }
            resampler_.reset(resampler);
            inputRateHz_ = frame.sample_rate;
            inputFormat_ = frame.format;
            av_channel_layout_uninit(&inputLayout_);
            av_channel_layout_copy(&inputLayout_, &frame.ch_layout);
        }
        // The frame is converted a slice at a time, so that a packet of many seconds costs no more memory
        // than a slice of it.
        const auto format = static_cast<AVSampleFormat>(frame.format);
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int planes = planar ? frame.ch_layout.nb_channels : 1;
        const int frameBytes = av_get_bytes_per_sample(format) * (planar ? 1 : frame.ch_layout.nb_channels);
        std::vector<const std::uint8_t*> slice(static_cast<std::size_t>(planes));
        for (int done = 0; done < frame.nb_samples; done += sliceFrames) {
            for (int plane = 0; plane < planes; ++plane) {
                slice[static_cast<std::size_t>(plane)] =
                    frame.extended_data[plane] + static_cast<std::ptrdiff_t>(done) * frameBytes;
            }
            convert(slice.data(), std::min(sliceFrames, frame.nb_samples - done));
        }
    }

    void convert(const std::uint8_t* const* in, int frames) {
        samples_.resize(static_cast<std::size_t>(swr_get_out_samples(resampler_.get(), frames)) *
                        soundChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(samples_.data());
        const int converted =
            swr_convert(resampler_.get(), &out, static_cast<int>(samples_.size() / soundChannels),
                        const_cast<const std::uint8_t**>(in), frames);
        if (converted > 0) {
            owner_.keepSound(std::span(samples_).first(static_cast<std::size_t>(converted) * soundChannels));
        }
    }

    MixInput& owner_;
    const std::stop_token& stop_;
    InputPtr format_;
    std::map<int, CodecPtr> decoders_;
    ResamplerPtr resampler_;
    int inputRateHz_ = 0;
    int inputFormat_ = -1;
    AVChannelLayout inputLayout_{};
    std::vector<float> samples_;  ///< The converted slice, kept from slice to slice.
};

MixInput::MixInput(std::string url)
    : url_(std::move(url)),
      log_(ChildLog::open("the mixer's input " + withoutStreamName(url_), {}, true)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

MixInput::~MixInput() = default;

SharedPicture MixInput::picture() const {
    const std::lock_guard lock(mutex_);
    return picture_;
}

void MixInput::addSound(std::span<float> mix, SoundCursor& cursor) const {
    const std::lock_guard lock(mutex_);
    const auto frames = static_cast<std::int64_t>(mix.size() / soundChannels);
    const std::int64_t kept = static_cast<std::int64_t>(sound_.size()) / soundChannels;
    const std::int64_t first = soundEnd_ - kept;
    // A new reader, or one that fell behind what is kept or ahead of a stream that began anew, starts a
    // lead's length behind the newest sound.
    if (cursor.next < first || cursor.next > soundEnd_) {
        cursor.next = std::max(first, soundEnd_ - soundLeadFrames);
    }
    if (soundEnd_ - cursor.next < frames) {
        return;
    }
    // A reader that has fallen far behind skips ahead to the lead, so that it stays close to the picture.
    if (soundEnd_ - cursor.next > longestSoundLagFrames + frames) {
        cursor.next = soundEnd_ - soundLeadFrames - frames;
    }
    auto sample = sound_.begin() + (cursor.next - first) * soundChannels;
    for (float& out : mix) {
        out += *sample++;
    }
    cursor.next += frames;
}

void MixInput::run(const std::stop_token& stop) {
    std::mutex pauseMutex;
    std::condition_variable_any pause;
    while (!stop.stop_requested()) {
        Session(*this, stop).play();
        std::unique_lock lock(pauseMutex);
        pause.wait_for(lock, stop, replayPause, [] { return false; });
    }
}

void MixInput::keepPicture(SharedPicture picture) {
    const std::lock_guard lock(mutex_);
    picture_ = std::move(picture);
}

void MixInput::keepSound(std::span<const float> samples) {
    const std::lock_guard lock(mutex_);
    sound_.insert(sound_.end(), samples.begin(), samples.end());
    soundEnd_ += static_cast<std::int64_t>(samples.size() / soundChannels);
    const auto keptSamples = static_cast<std::size_t>(keptSoundFrames * soundChannels);
    if (sound_.size() > keptSamples) {
        sound_.erase(sound_.begin(), sound_.end() - static_cast<std::ptrdiff_t>(keptSamples));
    }
}

}  // namespace standins
