// A video file written by an ffmpeg child process: raw frames go down a pipe,
// ffmpeg encodes them (H.264 for .mp4/.mkv/.mov, VP9 for .webm) and muxes in
// an optional audio file starting at a given offset.
//
// The child is started without a shell, with its arguments as a list, so no
// file name can change what runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace shell {

class VideoEncoder {
public:
    ~VideoEncoder();

    // Starts ffmpeg for frames of width x height B,G,R,A pixels at `fps`.
    // `audioPath` may be empty; otherwise its sound from `audioOffsetMs` on
    // is muxed in and cut to the video's length.
    bool Open(const std::string& output, int width, int height, int fps, const std::string& audioPath,
              int32_t audioOffsetMs, std::string& error);

    // Writes one frame of width x height x 4 bytes.
    bool Write(const uint8_t* bgra, std::string& error);

    // Ends the stream and waits for ffmpeg; false when it failed.
    bool Close(std::string& error);

private:
    FILE* pipe_ = nullptr;
    pid_t child_ = -1;
    size_t frameBytes_ = 0;
};

// Whether a capture name asks for a video (by its extension).
bool IsVideoName(const std::string& name);

} // namespace shell
