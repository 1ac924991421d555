/*
 * Turns raw pictures and blocks of sound into H.264 and AAC packets and writes them to one FLV
 * output. connect() describes the open encoders to a new output and keeps it once the header is
 * written; sendPicture() and sendSound() then feed their encoder, and both end in send(), which
 * restamps and writes the packets. startMs_ ties them together: connect() clears it, the next
 * picture sets it, and sound waits for it. A failed write drops the output alone, so connect() can
 * be called again.
 */
#include "standins/stream/MixPublisher.h"

#include <algorithm>

#include "standins/base/ChildLog.h"

namespace standins {
namespace {

constexpr int soundBitrate = 96000;
constexpr char writeTimeoutMicroseconds[] = "5000000";
constexpr AVRational millisecond{1, 1000};

CodecPtr videoEncoder(const MixPublisher::Format& format) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        return nullptr;
    }
    CodecPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = format.width;
    encoder->height = format.height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so that sendPicture() can use the frame number itself as the stamp.
    encoder->time_base = {1, format.frameRate};
    encoder->framerate = {format.frameRate, 1};
    encoder->bit_rate = format.bitrate;
    // A key frame at least once a second: at 25 pictures a second, every 25th.
    encoder->gop_size = format.frameRate;
    encoder->thread_count = 1;
    // FLV carries the parameter sets once, in the header of each publish.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "ultrafast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    // A publish that starts anew starts with a picture that a player can decode alone.
    av_dict_set(&options, "forced-idr", "1", 0);
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    // avcodec_open2 leaves the options that it did not use in the dictionary, so it is freed
    // whether or not the encoder opened.
    av_dict_free(&options);
    return opened < 0 ? nullptr : std::move(encoder);
}

CodecPtr audioEncoder() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        return nullptr;
    }
    CodecPtr encoder(avcodec_alloc_context3(codec));
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = MixPublisher::soundRateHz;
    encoder->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    encoder->bit_rate = soundBitrate;
    // One tick per sample frame, so that a block's first sample frame serves as its stamp.
    encoder->time_base = {1, MixPublisher::soundRateHz};
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(encoder.get(), codec, nullptr) < 0 ? nullptr : std::move(encoder);
}

}  // namespace

// stop_ is a reference, so the caller's token must outlive the publisher. The log's name reads the
// member targetUrl_, which is initialized first; the parameter has been moved from by then.
MixPublisher::MixPublisher(std::string targetUrl, const Format& format, const std::stop_token& stop)
    : targetUrl_(std::move(targetUrl)),
      stop_(stop),
      log_(ChildLog::open("the mixer's publish to " + withoutStreamName(targetUrl_), {}, true)),
      video_(videoEncoder(format)),
      audio_(audioEncoder()) {}

// Leaves startMs_ set, because the loop in send() may still subtract it from packets that follow
// the failed one.
void MixPublisher::disconnect() {
    output_.reset();
    log_->note("the target stopped taking the publish");
}

bool MixPublisher::connect() {
    AVFormatContext* raw = nullptr;
    if (!usable() || avformat_alloc_output_context2(&raw, nullptr, "flv", targetUrl_.c_str()) < 0) {
        return false;
    }
    OutputPtr output(raw);
    output->interrupt_callback = {&stopRequested, const_cast<std::stop_token*>(&stop_)};
    // The order fixes the stream numbers that send() is given: 0 for the pictures, 1 for the
    // sound.
    for (const AVCodecContext* encoder : {video_.get(), audio_.get()}) {
        AVStream* stream = avformat_new_stream(output.get(), nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
            return false;
        }
        // Only a proposal: the muxer may choose another time base when it writes the header, so
        // send() reads the stream's own again.
        stream->time_base = encoder->time_base;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", writeTimeoutMicroseconds, 0);
    av_dict_set(&options, "tcp_nodelay", "1", 0);
    const int opened =
        avio_open2(&output->pb, targetUrl_.c_str(), AVIO_FLAG_WRITE, &output->interrupt_callback, &options);
    av_dict_free(&options);
    if (opened < 0) {
        log_->note("cannot connect: " + errorText(opened));
        return false;
    }
    // A live publish has no end to seek back to for the length and size.
    av_dict_set(&options, "flvflags", "no_duration_filesize", 0);
    const int written = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (written < 0) {
        log_->note("the target refused the publish: " + errorText(written));
        return false;
    }
    log_->note("publishing");
    // Set only now, so that connected() implies a written header; the early returns above free the
    // half-made output.
    output_ = std::move(output);
    startMs_.reset();
    return true;
}

bool MixPublisher::sendPicture(AVFrame& picture, std::int64_t index) {
    picture.pts = index;
    picture.pict_type = startMs_ ? AV_PICTURE_TYPE_NONE : AV_PICTURE_TYPE_I;
    if (!startMs_) {
        // Must be set before send(), which subtracts it. Picture 50 at 25 a second gives 2000 ms.
        startMs_ = av_rescale_q(index, video_->time_base, millisecond);
    }
    return send(*video_, &picture, 0);
}

bool MixPublisher::sendSound(std::span<const float> block, std::int64_t first) {
    if (!startMs_) {
        return connected();
    }
    const FramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = soundRateHz;
    // Two floats make one sample frame: a block of 2048 floats gives 1024, the frame size of AAC.
    frame->nb_samples = static_cast<int>(block.size() / 2);
    av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return true;  // Short of memory for one block: the next may do.
    }
    auto* left = reinterpret_cast<float*>(frame->data[0]);
    auto* right = reinterpret_cast<float*>(frame->data[1]);
    for (int sample = 0; sample < frame->nb_samples; ++sample) {
        // The encoder wants one plane per channel. Summed inputs can exceed full scale: 0.8 and
        // 0.7 make 1.5, which is cut to 1.
        left[sample] = std::clamp(block[2 * sample], -1.0F, 1.0F);
        right[sample] = std::clamp(block[2 * sample + 1], -1.0F, 1.0F);
    }
    frame->pts = first;
    return send(*audio_, frame.get(), 1);
}

// Returns whether the publish still stands, not whether this frame was encoded: a frame that the
// encoder rejects is lost, and the publish goes on.
bool MixPublisher::send(AVCodecContext& encoder, AVFrame* frame, int streamIndex) {
    if (!output_ || avcodec_send_frame(&encoder, frame) < 0) {
        return output_ != nullptr;
    }
    const PacketPtr packet(av_packet_alloc());
    // One frame may yield no packet or several. The loop goes on after a failed write, so that the
    // encoder is emptied and can take the next frame.
    while (avcodec_receive_packet(&encoder, packet.get()) >= 0) {
        // Stamps count from the start of this publish; what the encoders held from before it is dropped.
        av_packet_rescale_ts(packet.get(), encoder.time_base, millisecond);
        // With a start at 2000 ms, a packet at 2040 goes out as 40, and one left over from 1990
        // becomes -10 and is dropped below.
        packet->pts -= *startMs_;
        packet->dts -= *startMs_;
        if (!output_ || packet->dts < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream* stream = output_->streams[streamIndex];
        av_packet_rescale_ts(packet.get(), millisecond, stream->time_base);
        packet->stream_index = streamIndex;
        // This call takes over the packet's data even when it fails, so no unref follows.
        if (av_interleaved_write_frame(output_.get(), packet.get()) < 0) {
            disconnect();
        }
    }
    return output_ != nullptr;
}

}  // namespace standins
