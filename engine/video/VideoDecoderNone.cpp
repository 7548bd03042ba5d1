// The video decoder of builds without libav (the web build): every clip fails to open with a
// message saying so, and the video player takes its failure path (the intro is skipped).
#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& path) {
    path_ = path;
    error_ = path + ": this build plays no video (it has no video decoder)";
    return false;
}

bool VideoDecoder::nextFrame(std::vector<std::uint8_t>&, bool) {
    return false;
}

std::vector<std::uint8_t> VideoDecoder::soundTrackWav() {
    return {};
}

}  // namespace engine
