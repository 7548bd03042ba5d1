/*
 * Demuxes and decodes a file with libav, turning pictures into RGBA rows and sound into the bytes
 * of a WAV file. A Track pairs one demuxer with one decoder and hands out frames one at a time;
 * both the picture and the sound path pull from it. open() builds the picture Track, checks size,
 * rate and length, and only then stores it in impl_, which nextFrame() needs. soundTrackWav()
 * opens the same path again with a Track of its own, so reading the sound does not move the
 * picture's position.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

namespace engine {

namespace {

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// One track of a file, opened for decoding.
struct Track {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    // Set once the demuxer has no more packets and the decoder has been told to give up what it
    // still holds.
    bool flushing = false;

    // Both calls accept a null pointer, so a Track whose open() stopped half-way is destroyed the
    // same way.
    ~Track() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Returns an empty string on success, else the reason. Whatever was opened before a failure
    // stays in the members for the destructor.
    std::string open(const std::string& path, AVMediaType type) {
        int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (r < 0) return avError(r);
        // Reads some packets ahead to fill in stream details that the container's header may lack.
        if ((r = avformat_find_stream_info(format, nullptr)) < 0) return avError(r);
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            return type == AVMEDIA_TYPE_VIDEO ? "no video track" : "no sound track";
        codec = avcodec_alloc_context3(decoder);
        // The decoder needs the container's parameters (frame size, codec setup data) before it is
        // opened.
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        if ((r = avcodec_open2(codec, decoder, nullptr)) < 0) return avError(r);
        return {};
    }

    // The next decoded frame of the track: 1, 0 at its end, < 0 on damaged data.
    int next(AVPacket* packet, AVFrame* frame) {
        // Drains before it feeds: a packet is read only when the decoder answers EAGAIN, since one
        // packet may yield no frame or several.
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r >= 0) return 1;
            if (r == AVERROR_EOF) return 0;
            if (r != AVERROR(EAGAIN)) return r;
            if (flushing) return 0;
            r = av_read_frame(format, packet);
            // A failed read counts as the end of the file. The null packet starts draining, so
            // frames the decoder held back for reordering still come out.
            if (r < 0) {
                flushing = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            // The demuxer returns packets of all tracks; those of other streams are dropped. The
            // unref below runs either way, because each read gives the packet a new buffer.
            if (packet->stream_index == stream) r = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (r < 0 && r != AVERROR(EAGAIN)) return r;
        }
    }
};

// Least significant byte first, as WAV wants it: 44100 (0xAC44) is appended as 44 AC 00 00.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

}  // namespace

struct VideoDecoder::Impl {
    Track video;
    SwsContext* sws = nullptr;
    // One frame and one packet serve every call; the decoder releases the frame's old picture
    // before it stores the next.
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& path) {
    // libav's own messages stay out of the game's log: a damaged file is reported once, here.
    av_log_set_level(AV_LOG_QUIET);
    path_ = path;
    error_.clear();
    auto impl = std::make_unique<Impl>();
    if (std::string e = impl->video.open(path, AVMEDIA_TYPE_VIDEO); !e.empty()) {
        error_ = "video " + path + ": " + e;
        return false;
    }
    const AVStream* s = impl->video.format->streams[impl->video.stream];
    width_ = impl->video.codec->width;
    height_ = impl->video.codec->height;
    // The average rate is 0 when the container does not tell it; then the stream's base rate is
    // used.
    const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (width_ <= 0 || height_ <= 0 || frameRate_ <= 0) {
        error_ = "video " + path + ": no frame size or frame rate";
        return false;
    }
    // Three sources, best first: the container's own count, the track's duration, the whole file's
    // duration. A track of 128000 ticks of 1/12800 s lasts 10 s, which at 25 frames a second gives
    // 250 frames.
    frameCount_ = s->nb_frames;
    if (frameCount_ <= 0 && s->duration > 0)
        frameCount_ =
            std::llround(static_cast<double>(s->duration) * av_q2d(s->time_base) * frameRate_);
    if (frameCount_ <= 0 && impl->video.format->duration > 0)
        frameCount_ = std::llround(static_cast<double>(impl->video.format->duration) /
                                   AV_TIME_BASE * frameRate_);
    if (frameCount_ <= 0) {
        error_ = "video " + path + ": no length";
        return false;
    }
    impl_ = std::move(impl);
    decoded_ = 0;
    return true;
}

bool VideoDecoder::nextFrame(std::vector<std::uint8_t>& rgba, bool convert) {
    if (!impl_) return false;
    Impl& I = *impl_;
    // The sign tells the cases apart: negative is damage and sets error_, 0 is the plain end and
    // leaves error_ as it was.
    const int r = I.video.next(I.packet, I.frame);
    if (r < 0) {
        error_ = "video " + path_ + ": damaged at frame " + std::to_string(decoded_) + " (" +
                 avError(r) + ")";
        return false;
    }
    if (r == 0) return false;
    // Skipped frames count too, so decoded_ is also the index of the next frame in the track.
    ++decoded_;
    if (!convert) return true;
    // The buffer and the scaler are laid out for the size read in open(), so a frame of another
    // size cannot be converted.
    if (I.frame->width != width_ || I.frame->height != height_) {
        error_ = "video " + path_ + ": the frame size changes";
        return false;
    }
    // Keeps the context while the parameters stay the same and rebuilds it when the frame's pixel
    // format differs.
    I.sws = sws_getCachedContext(I.sws, width_, height_,
                                 static_cast<AVPixelFormat>(I.frame->format), width_, height_,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!I.sws) {
        error_ = "video " + path_ + ": no colour conversion for its pixel format";
        return false;
    }
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Bottom row first: write from the last row upward.
    std::uint8_t* dst[1] = {rgba.data() + static_cast<std::size_t>(height_ - 1) * width_ * 4};
    // The negative stride makes the scaler step backwards. For a 4 x 3 picture it starts at byte
    // 32 and writes rows at 32, 16 and 0.
    const int stride[1] = {-width_ * 4};
    sws_scale(I.sws, I.frame->data, I.frame->linesize, 0, height_, dst, stride);
    return true;
}

std::vector<std::uint8_t> VideoDecoder::soundTrackWav() {
    constexpr int kRate = 44'100;
    Track audio;
    // A file without sound is no error for the caller: the result is empty and error_ is not
    // touched.
    if (std::string e = audio.open(path_, AVMEDIA_TYPE_AUDIO); !e.empty()) return {};
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kRate, &audio.codec->ch_layout,
                            audio.codec->sample_fmt, audio.codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        error_ = "video " + path_ + ": its sound track cannot be converted";
        return {};
    }
    std::vector<std::int16_t> pcm;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int r;
    while ((r = audio.next(packet, frame)) > 0) {
        // An upper bound in samples per channel, hence the factor 2 for stereo. The buffer grows
        // by it, then shrinks to what was really written: 1024 samples at 48 kHz give about 941 at
        // 44.1 kHz.
        const int room = swr_get_out_samples(swr, frame->nb_samples);
        const std::size_t at = pcm.size();
        pcm.resize(at + static_cast<std::size_t>(room) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(pcm.data() + at);
        const int got = swr_convert(swr, &out, room, const_cast<const std::uint8_t**>(frame->data),
                                    frame->nb_samples);
        pcm.resize(at + static_cast<std::size_t>(std::max(got, 0)) * 2);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    if (r < 0) {
        error_ = "video " + path_ + ": its sound track is damaged (" + avError(r) + ")";
        return {};
    }
    std::vector<std::uint8_t> wav;
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    wav.reserve(44 + bytes);
    for (char c : std::string("RIFF")) wav.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own 8 leading bytes: 44 header bytes less 8 is 36, plus the
    // samples.
    put32(wav, 36 + bytes);
    for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, 2);
    put32(wav, kRate);
    // Bytes per second: 44100 samples x 2 channels x 2 bytes = 176400. The 4 after it is the size
    // of one stereo sample.
    put32(wav, kRate * 4);
    put16(wav, 4);
    put16(wav, 16);
    for (char c : std::string("data")) wav.push_back(static_cast<std::uint8_t>(c));
    put32(wav, bytes);
    const auto* p = reinterpret_cast<const std::uint8_t*>(pcm.data());
    wav.insert(wav.end(), p, p + bytes);
    return wav;
}

}  // namespace engine
