/*
 * Encodes RGBA frames as MPEG-4 video, with an optional AAC sound track, into an mp4 file. open()
 * sets up the encoders and writes the header, addFrame() encodes each picture at once, and
 * finish() encodes the sound, which setSoundTrack() has only stored until then, because its length
 * follows from the number of frames. All packets go through Impl::encode() to the muxer. After a
 * successful finish() the Impl is gone, and addFrame() and finish() return false until the next
 * open().
 */
#include "engine/video/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace engine {

namespace {
std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

struct VideoWriter::Impl {
    VideoWriterConfig config;
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<std::int16_t> sound;
    // addFrame() and finish() refuse to work until this is set, since packets may only follow the
    // header.
    bool headerWritten = false;

    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out) {
            // The file handle lives inside the context, so it is closed before the context is
            // freed. Formats flagged NOFILE have no handle of this kind.
            if (!(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends a frame (nullptr: flush) and writes every packet that comes out.
    int encode(AVCodecContext* ctx, AVStream* stream, AVFrame* f) {
        int r = avcodec_send_frame(ctx, f);
        if (r < 0) return r;
        // One frame can yield no packet or several, so the encoder is emptied after each send.
        while ((r = avcodec_receive_packet(ctx, packet)) >= 0) {
            // Every picture lasts one frame; without it the container cuts the last one off.
            if (ctx == video && packet->duration == 0) packet->duration = 1;
            // The encoder counts in its own time base, and writing the header may have changed the
            // stream's. Frame 2 at 1/30 s becomes 1024 in units of 1/15360 s.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so no unref is
            // needed before it is used again.
            r = av_interleaved_write_frame(out, packet);
            if (r < 0) return r;
        }
        // EAGAIN means the encoder wants more input and EOF that it is drained; both are the
        // normal way out.
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::open(const std::string& path, const VideoWriterConfig& config) {
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for the log
    // A new Impl replaces the old one, which closes a file still open from an earlier call.
    impl_ = std::make_unique<Impl>();
    Impl& I = *impl_;
    I.config = config;
    // YUV420P stores colour at half the width and half the height, so both must divide by 2.
    if (config.width <= 0 || config.height <= 0 || config.width % 2 || config.height % 2) {
        error_ = "the frame size must be even and positive";
        return false;
    }
    int r = avformat_alloc_output_context2(&I.out, nullptr, "mp4", path.c_str());
    if (r < 0 || !I.out) {
        error_ = "cannot make an mp4 container: " + avError(r);
        return false;
    }
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) {
        error_ = "libavcodec has no MPEG-4 encoder";
        return false;
    }
    I.videoStream = avformat_new_stream(I.out, nullptr);
    I.video = avcodec_alloc_context3(vcodec);
    I.video->width = config.width;
    I.video->height = config.height;
    // One tick is one frame, which lets addFrame() use the frame number as its timestamp.
    I.video->time_base = AVRational{1, config.frameRate};
    I.video->framerate = AVRational{config.frameRate, 1};
    I.video->pix_fmt = AV_PIX_FMT_YUV420P;
    I.video->bit_rate = config.bitRate;
    I.video->gop_size = config.frameRate;  // a key frame every second
    I.video->max_b_frames = 0;             // frames come out in order, cheap to decode
    // mp4 keeps the codec's setup data in the file header instead of in the key frames. The flag
    // has to be set before the encoder opens.
    if (I.out->oformat->flags & AVFMT_GLOBALHEADER) I.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(I.video, vcodec, nullptr)) < 0) {
        error_ = "cannot open the MPEG-4 encoder: " + avError(r);
        return false;
    }
    // Copied after opening, because the encoder creates its setup data then and the muxer needs it
    // for the header.
    avcodec_parameters_from_context(I.videoStream->codecpar, I.video);
    I.videoStream->time_base = I.video->time_base;

    // With a bit rate of 0 there is no sound stream: audio stays null and finish() skips the
    // sound.
    if (config.audioBitRate > 0) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!acodec) {
            error_ = "libavcodec has no AAC encoder";
            return false;
        }
        I.audioStream = avformat_new_stream(I.out, nullptr);
        I.audio = avcodec_alloc_context3(acodec);
        // Planar float: each channel has its own plane, as finish() fills them.
        I.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        I.audio->sample_rate = config.audioSampleRate;
        I.audio->bit_rate = config.audioBitRate;
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&I.audio->ch_layout, &stereo);
        // One tick is one sample, so sound timestamps are sample positions.
        I.audio->time_base = AVRational{1, config.audioSampleRate};
        if (I.out->oformat->flags & AVFMT_GLOBALHEADER)
            I.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(I.audio, acodec, nullptr)) < 0) {
            error_ = "cannot open the AAC encoder: " + avError(r);
            return false;
        }
        avcodec_parameters_from_context(I.audioStream->codecpar, I.audio);
        I.audioStream->time_base = I.audio->time_base;
    }

    // The file is created only after the encoders have opened, so a missing encoder leaves nothing
    // on disk.
    if (!(I.out->oformat->flags & AVFMT_NOFILE) &&
        (r = avio_open(&I.out->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error_ = "cannot create " + path + ": " + avError(r);
        return false;
    }
    if ((r = avformat_write_header(I.out, nullptr)) < 0) {
        error_ = "cannot write the header of " + path + ": " + avError(r);
        return false;
    }
    I.headerWritten = true;
    I.frame = av_frame_alloc();
    I.packet = av_packet_alloc();
    I.sws =
        sws_getContext(config.width, config.height, AV_PIX_FMT_RGBA, config.width, config.height,
                       AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    return I.sws != nullptr;
}

bool VideoWriter::addFrame(const std::vector<std::uint8_t>& rgba) {
    if (!impl_ || !impl_->headerWritten) return false;
    Impl& I = *impl_;
    const int w = I.config.width, h = I.config.height;
    // The scaler reads exactly this many bytes, so a shorter buffer would be read past its end.
    if (rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        error_ = "a frame of the wrong size";
        return false;
    }
    // Lets go of the last picture and allocates a new buffer, since the encoder may still hold a
    // reference to the old one.
    av_frame_unref(I.frame);
    I.frame->format = AV_PIX_FMT_YUV420P;
    I.frame->width = w;
    I.frame->height = h;
    if (av_frame_get_buffer(I.frame, 0) < 0) return false;
    // Bottom row first: start at the last row and walk up.
    const std::uint8_t* src[1] = {rgba.data() + static_cast<std::size_t>(h - 1) * w * 4};
    // For 640 x 480 reading starts at byte 1226240 and steps back 2560 bytes a row.
    const int stride[1] = {-w * 4};
    sws_scale(I.sws, src, stride, 0, h, I.frame->data, I.frame->linesize);
    I.frame->pts = frames_;
    const int r = I.encode(I.video, I.videoStream, I.frame);
    if (r < 0) {
        error_ = "encoding frame " + std::to_string(frames_) + ": " + avError(r);
        return false;
    }
    // Counted only on success, so a failed frame leaves no gap in the timestamps.
    ++frames_;
    return true;
}

// Expects left and right samples in turn, at the configured sample rate. A second call replaces
// the first, and without an open file the samples are dropped.
void VideoWriter::setSoundTrack(std::vector<std::int16_t> stereo) {
    if (impl_) impl_->sound = std::move(stereo);
}

bool VideoWriter::finish() {
    if (!impl_ || !impl_->headerWritten) return false;
    Impl& I = *impl_;
    // Gets out the packets the encoder still holds; it takes no more pictures after this.
    int r = I.encode(I.video, I.videoStream, nullptr);
    if (r < 0) {
        error_ = "flushing the video: " + avError(r);
        return false;
    }
    if (I.audio) {
        // The sound track, cut or padded to the video's length, in the encoder's frame size.
        const std::size_t total = static_cast<std::size_t>(
            static_cast<double>(frames_) / I.config.frameRate * I.config.audioSampleRate);
        // 90 frames at 30 a second with 48000 Hz make 144000 samples per channel, or 288000
        // values. Missing ones are filled with silence.
        I.sound.resize(total * 2, 0);
        // An encoder that takes any number of samples reports 0; 1024 is used then.
        const int n = I.audio->frame_size > 0 ? I.audio->frame_size : 1024;
        for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(n)) {
            // The last block may be shorter: 144000 samples are 140 blocks of 1024 and one of 640.
            const int count = static_cast<int>(std::min<std::size_t>(n, total - at));
            // The picture's frame is reused; the unref also clears its video fields.
            av_frame_unref(I.frame);
            I.frame->format = AV_SAMPLE_FMT_FLTP;
            I.frame->nb_samples = count;
            I.frame->sample_rate = I.config.audioSampleRate;
            av_channel_layout_copy(&I.frame->ch_layout, &I.audio->ch_layout);
            if (av_frame_get_buffer(I.frame, 0) < 0) return false;
            auto* left = reinterpret_cast<float*>(I.frame->data[0]);
            auto* right = reinterpret_cast<float*>(I.frame->data[1]);
            for (int i = 0; i < count; ++i) {
                // Scales 16-bit samples to -1..1: -32768 becomes -1.0 and 16384 becomes 0.5.
                left[i] = I.sound[(at + static_cast<std::size_t>(i)) * 2] / 32768.0f;
                right[i] = I.sound[(at + static_cast<std::size_t>(i)) * 2 + 1] / 32768.0f;
            }
            I.frame->pts = static_cast<std::int64_t>(at);
            if ((r = I.encode(I.audio, I.audioStream, I.frame)) < 0) {
                error_ = "encoding the sound track: " + avError(r);
                return false;
            }
        }
        if ((r = I.encode(I.audio, I.audioStream, nullptr)) < 0) {
            error_ = "flushing the sound track: " + avError(r);
            return false;
        }
    }
    // Comes after both flushes, because the trailer completes the mp4 index and no packet may
    // follow it.
    if ((r = av_write_trailer(I.out)) < 0) {
        error_ = "closing the file: " + avError(r);
        return false;
    }
    // Closes the file. On the error paths above the Impl stays, and a later open() or the
    // destructor releases it.
    impl_.reset();
    return true;
}

}  // namespace engine
