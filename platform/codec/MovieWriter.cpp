/*
 * Feeds raw pictures and samples through two encoders and muxes the results into one mov file.
 * Compressed pictures arrive through the encoder's callback and sound straight from the encode
 * call; both meet in File under the writer's mutex. The first compressed picture writes the header
 * and sets the zero of the time line, so sound is dropped until then. A failed write destroys
 * File, and later calls that find it null write nothing.
 */
#include "platform/codec/MovieWriter.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/codec/NalUnits.h"
#include "platform/media/Ffmpeg.h"

namespace platform {
namespace {

constexpr AVRational millisecond{1, 1000};
constexpr std::int64_t nanosPerSecond = 1'000'000'000;

void closeOutput(AVFormatContext* format) {
    avio_closep(&format->pb);
    avformat_free_context(format);
}

// The buffer must come from FFmpeg's allocator, because the parameters own and free it. The zeroed
// padding lets FFmpeg's bit readers run past the last byte.
void setConfiguration(AVCodecParameters& parameters, std::string_view bytes) {
    parameters.extradata =
        static_cast<std::uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    parameters.extradata_size = static_cast<int>(bytes.size());
    std::ranges::copy(bytes, parameters.extradata);
}

}  // namespace

// It has no lock of its own: once create() has returned, it is used and destroyed with the
// writer's mutex held.
class MovieWriter::File {
public:
    bool open(const Options& options) {
        ffmpeg::silenceLog();
        AVFormatContext* format = nullptr;
        avformat_alloc_output_context2(&format, nullptr, "mov", nullptr);
        format_.reset(format);
        // The "file:" prefix fixes the protocol, so that a colon in the path is not taken for one.
        if (!format ||
            avio_open(&format->pb, ("file:" + options.file.string()).c_str(), AVIO_FLAG_WRITE) < 0) {
            return false;
        }
        format->flush_packets = 1;
        video_ = addStream(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264, millisecond);
        video_->codecpar->width = options.size.width;
        video_->codecpar->height = options.size.height;
        pictureMs_ = millisecond.den / std::max(options.rate.frameRate, 1);
        return true;
    }

    // Call it after open(), which makes the context, and before the first picture, whose header
    // fixes the set of streams.
    void addSound(AudioFormat format, std::string_view audioSpecificConfig) {
        audio_ = addStream(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, {1, format.sampleRate});
        audio_->codecpar->sample_rate = format.sampleRate;
        audio_->codecpar->frame_size = AacEncoder::framesPerPacket;
        av_channel_layout_default(&audio_->codecpar->ch_layout, format.channels);
        setConfiguration(*audio_->codecpar, audioSpecificConfig);
    }

    bool hasStarted() const { return startMs_.has_value(); }

    bool writePicture(const H264Sample& sample) {
        // The header needs the SPS and PPS, which come with a compressed picture, so it waits for
        // the first one.
        if (!hasStarted()) {
            setConfiguration(*video_->codecpar, makeAvcRecord(sample.sps, sample.pps));
            startMs_ = sample.timestamp;
            if (avformat_write_header(format_.get(), nullptr) < 0) {
                return false;
            }
        }
        // The muxer wants rising times: pictures stamped 0, 33 and 33 ms after the start are
        // written at 0, 33 and 34.
        lastPictureMs_ = std::max(lastPictureMs_ + 1, sample.timestamp - *startMs_);
        return write(*video_, sample.data, millisecond, lastPictureMs_, pictureMs_, sample.isKeyFrame);
    }

    /// Sound recorded before the first picture is left out, and what follows keeps its place beside the
    /// pictures.
    bool writeSound(const AacEncoder::Packet& packet) {
        const int rate = audio_->codecpar->sample_rate;
        const auto sinceStart = packet.time - std::chrono::milliseconds(*startMs_);
        // Leaving a packet out is no failure; false would make the caller drop the file.
        if (sinceStart.count() < 0) {
            return true;
        }
        const std::int64_t frame =
            std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count() * rate / nanosPerSecond;
        // Sound comes without breaks: a time off by less than half a packet is the clock's jitter.
        const std::int64_t next = nextSoundFrame_.value_or(frame);
        // Suppose packets of 1024 frames and a next frame of 24,000. A packet timed at 24,300 is
        // put at 24,000, while one at 25,000 stays there and leaves a gap. An early one also goes
        // to 24,000, so packets never overlap.
        const std::int64_t time = frame - next < AacEncoder::framesPerPacket / 2 ? next : frame;
        nextSoundFrame_ = time + AacEncoder::framesPerPacket;
        return write(*audio_, packet.data, {1, rate}, time, AacEncoder::framesPerPacket, true);
    }

    bool finish() { return hasStarted() && av_write_trailer(format_.get()) == 0; }

private:
    AVStream* addStream(AVMediaType type, AVCodecID codec, AVRational timeBase) {
        AVStream* const stream = avformat_new_stream(format_.get(), nullptr);
        stream->codecpar->codec_type = type;
        stream->codecpar->codec_id = codec;
        // This is a wish: writing the header may replace it, which is why write() rescales to the
        // stream's unit.
        stream->time_base = timeBase;
        return stream;
    }

    bool write(const AVStream& stream, std::string_view bytes, AVRational unit, std::int64_t time,
               std::int64_t duration, bool isKeyFrame) {
        const ffmpeg::Packet packet = ffmpeg::makePacket(bytes);
        packet->stream_index = stream.index;
        packet->pts = time;
        // Baseline has no B pictures, so pictures are decoded in the order they are shown.
        packet->dts = time;
        packet->duration = duration;
        packet->flags = isKeyFrame ? AV_PKT_FLAG_KEY : 0;
        av_packet_rescale_ts(packet.get(), unit, stream.time_base);
        return av_write_frame(format_.get(), packet.get()) >= 0;
    }

    UniqueHandle<AVFormatContext, closeOutput> format_;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    std::int64_t pictureMs_ = 0;
    std::optional<std::int64_t> startMs_;
    std::int64_t lastPictureMs_ = -1;
    std::optional<std::int64_t> nextSoundFrame_;
};

std::unique_ptr<MovieWriter> MovieWriter::create(const Options& options) {
    std::unique_ptr<MovieWriter> writer(new MovieWriter);
    const auto compressed = [self = writer.get()](CodecStatus status, const H264Sample& sample) {
        const std::lock_guard lock(self->mutex_);
        if (status == CodecStatus::ok && self->file_ && !self->file_->writePicture(sample)) {
            self->file_.reset();
        }
    };
    writer->pictureEncoder_ = H264Encoder::create(options.size, compressed).session;
    writer->file_ = std::make_unique<File>();
    // The file is opened last, so a refused picture setting leaves an existing file as it was.
    if (!writer->pictureEncoder_ || writer->pictureEncoder_->setRate(options.rate) != CodecStatus::ok ||
        writer->pictureEncoder_->setProfile(H264Profile::baselineLevel41) != CodecStatus::ok ||
        !writer->file_->open(options)) {
        return nullptr;
    }
    if (options.sound) {
        writer->soundEncoder_ = AacEncoder::create(*options.sound, options.soundBitsPerSecond).session;
        if (!writer->soundEncoder_) {
            return nullptr;
        }
        writer->file_->addSound(*options.sound, writer->soundEncoder_->audioSpecificConfig());
    }
    return writer;
}

MovieWriter::~MovieWriter() {
    finish();
}

bool MovieWriter::appendPicture(PixelBufferPtr picture, std::chrono::milliseconds time, bool forceKeyFrame) {
    // The lock ends with this statement, because the encoder's callback takes the same mutex. The
    // check also covers the time after finish(), when there is no encoder left to call.
    if (const std::lock_guard lock(mutex_); !file_) {
        return false;
    }
    return pictureEncoder_->encode(std::move(picture), time.count(), forceKeyFrame) == CodecStatus::ok;
}

void MovieWriter::appendSound(std::span<const std::int16_t> samples, MediaClock::duration time) {
    const std::lock_guard lock(mutex_);
    if (soundEncoder_) {
        writeSound(soundEncoder_->encode(samples, time));
    }
}

void MovieWriter::writeSound(const std::vector<AacEncoder::Packet>& packets) {
    for (const AacEncoder::Packet& packet : packets) {
        if (!file_ || !file_->hasStarted()) {
            return;
        }
        if (!file_->writeSound(packet)) {
            file_.reset();
        }
    }
}

bool MovieWriter::finish() {
    // This comes before the lock: pending pictures return through the callback, which needs the
    // mutex.
    pictureEncoder_.reset();
    const std::lock_guard lock(mutex_);
    if (soundEncoder_) {
        writeSound(soundEncoder_->drain());
        soundEncoder_.reset();
    }
    // Once it is moved out, a second call returns false. The file closes when this local goes,
    // after the trailer.
    const std::unique_ptr<File> file = std::move(file_);
    return file && file->finish();
}

}  // namespace platform
