/*
 * Turns raw frames into a video by feeding an ffmpeg child through a pipe. Open builds the
 * argument list, starts the child and keeps the pipe's write end. Write sends one frame of the
 * size fixed by Open, and Close ends the input and collects the exit status. child_ tells whether
 * there is a process to wait for, so Close can be called again.
 */
#include "shell/VideoEncoder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace shell {

namespace {

std::string Extension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // The dot must belong to the file name: "out.d/clip" gives an empty extension, while
    // "a/clip.MP4" gives "mp4".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

bool IsVideoName(const std::string& name)
{
    const std::string ext = Extension(name);
    return ext == "mp4" || ext == "mkv" || ext == "webm" || ext == "mov";
}

VideoEncoder::~VideoEncoder()
{
    std::string ignored;
    Close(ignored);
}

bool VideoEncoder::Open(const std::string& output, int width, int height, int fps, const std::string& audioPath,
                        int32_t audioOffsetMs, std::string& error)
{
    const bool webm = Extension(output) == "webm";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    char offset[32];
    // ffmpeg takes seconds here: 12027 ms becomes "12.027".
    std::snprintf(offset, sizeof offset, "%.3f", audioOffsetMs / 1000.0);

    // Options before an -i apply to that input, so the raw format stays ahead of pipe:0 and -ss
    // ahead of the audio file.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                      "-f", "rawvideo", "-pix_fmt", "bgra", "-video_size", size,
                                      "-framerate", std::to_string(fps), "-i", "pipe:0"};
    if (!audioPath.empty())
        args.insert(args.end(), {"-ss", offset, "-i", audioPath, "-map", "0:v", "-map", "1:a", "-shortest"});
    if (webm)
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-deadline", "realtime",
                                 "-cpu-used", "8", "-c:a", "libopus", "-b:a", "160k"});
    else
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                                 "-c:a", "aac", "-b:a", "192k"});
    // A name starting with '-' must not be read as an option.
    args.push_back(output.starts_with("-") ? "./" + output : output);

    // argv points into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

#ifdef __EMSCRIPTEN__
    // A page starts no programs: its captures are PNG frames.
    error = "a web page cannot start ffmpeg; capture to PNG frames instead";
    return false;
#endif
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // If the child kept a write end, it would never see the end of its own input.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    int spawned = posix_spawnp(&child_, "ffmpeg", &actions, nullptr, argv.data(), environ);
    // The parent's read end goes next: left open, it would keep writes to a dead ffmpeg from
    // failing.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawnp returns the error number instead of setting errno.
    if (spawned != 0) {
        ::close(fds[1]);
        child_ = -1;
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawned) + " (scripts/setup installs it)";
        return false;
    }
    // A dead encoder must show up as a failed write, not end the player.
    std::signal(SIGPIPE, SIG_IGN);
    pipe_ = ::fdopen(fds[1], "wb");
    frameBytes_ = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return pipe_ != nullptr;
}

bool VideoEncoder::Write(const uint8_t* bgra, std::string& error)
{
    if (!pipe_ || std::fwrite(bgra, 1, frameBytes_, pipe_) != frameBytes_) {
        error = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}

bool VideoEncoder::Close(std::string& error)
{
    // Nothing was started or it is already closed, as when the destructor follows an explicit
    // Close.
    if (child_ < 0)
        return true;
    // The pipe is closed before the wait because ffmpeg finishes only when its input ends; the
    // other order would hang.
    if (pipe_)
        std::fclose(pipe_);
    pipe_ = nullptr;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed to write the video";
        return false;
    }
    return true;
}

} // namespace shell
