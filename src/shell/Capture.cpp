#include "shell/Capture.h"

#include "shell/FrameClock.h"
#include "shell/PngWriter.h"
#include "shell/Show.h"
#include "shell/VideoEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

// Where the frames go: a video encoder or a directory of PNG files.
class FrameSink {
public:
    explicit FrameSink(const ShowOptions& options)
        : options_(options), video_(IsVideoName(options.capture)),
          frame_(static_cast<size_t>(options.width) * options.height * 4)
    {
    }
    ~FrameSink()
    {
        if (!musicPath_.empty())
            ::unlink(musicPath_.c_str());
    }

    bool Open(int32_t firstTime, const CFLArchive& archive, std::string& error);
    bool Write(IDirect3DDevice8* device, std::string& error);
    bool Close(std::string& error);
    int64_t Written() const { return written_; }

private:
    bool WriteMusicFile(const CFLArchive& archive, std::string& error);

    const ShowOptions& options_;
    const bool video_;
    VideoEncoder encoder_;
    std::string musicPath_;  // the music for ffmpeg to mux; empty without
    std::vector<uint8_t> frame_;
    int64_t written_ = 0;
};

// Copies the music entry to a temporary file for ffmpeg to mux; an archive
// without music gives a silent video.
bool FrameSink::WriteMusicFile(const CFLArchive& archive, std::string& error)
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = archive.Fetch(kMusicEntry, size);
    if (!bytes) {
        std::fprintf(stderr, "haloparvi: the archive has no \"%s\"; the video has no sound\n", kMusicEntry);
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/haloparvi-music-XXXXXX";
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error = "cannot make a temporary file for the music";
        return false;
    }
    bool ok = ::write(fd, bytes.get(), size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        error = "cannot write a temporary file for the music";
        return false;
    }
    musicPath_ = path;
    return true;
}

bool FrameSink::Open(int32_t firstTime, const CFLArchive& archive, std::string& error)
{
    if (video_) {
        return WriteMusicFile(archive, error) &&
               encoder_.Open(options_.capture, options_.width, options_.height, options_.fps, musicPath_, firstTime,
                             error);
    }
    std::error_code made, checked;
    std::filesystem::create_directories(options_.capture, made);
    if (!std::filesystem::is_directory(options_.capture, checked)) {
        const std::error_code& why = made ? made : checked;
        error = "cannot make the directory " + options_.capture + (why ? ": " + why.message() : "");
        return false;
    }
    return true;
}

bool FrameSink::Write(IDirect3DDevice8* device, std::string& error)
{
    if (FAILED(device->ReadBackBuffer(frame_.data(), static_cast<UINT>(options_.width) * 4))) {
        error = "cannot read the rendered frame back";
        return false;
    }
    bool written = false;
    if (video_) {
        written = encoder_.Write(frame_.data(), error);
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(written_));
        written = WritePng(options_.capture + "/" + name, frame_.data(), options_.width, options_.height, error);
    }
    written_ += written ? 1 : 0;
    return written;
}

bool FrameSink::Close(std::string& error)
{
    return !video_ || encoder_.Close(error);
}

void ShowProgress(int32_t t, int32_t from, int32_t to)
{
    const double done = static_cast<double>(t - from) / (to - from);
    const int width = 40;
    const int filled = static_cast<int>(done * width + 0.5);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %6.1f s", filled, "########################################",
                 width - filled, "", static_cast<int>(done * 100 + 0.5), t / 1000.0);
}

} // namespace

std::optional<Failure> RunCapture(Show& show, const ShowOptions& options)
{
    const int32_t from = options.fromMs;
    const int32_t to = options.toMs >= 0 ? options.toMs : show.schedule.End();
    const bool progress = ::isatty(STDERR_FILENO);
    FrameClock clock(show.schedule, from, options.fps);

    // The first written frame is the first one at or after --from on the
    // frame grid of its section.
    const int32_t start = clock.StartTime();
    const int64_t skipped = (static_cast<int64_t>(from - start) * options.fps + 999) / 1000;
    const int32_t firstTime = start + static_cast<int32_t>(skipped * 1000 / options.fps);

    FrameSink sink(options);
    std::string error;
    if (!sink.Open(firstTime, show.archive, error))
        return RunFailure("capture failed: " + error);

    bool failed = false;
    PlayOnFrameClock(show, clock, [&](const FrameResult&) {
        const int32_t t = clock.Last();
        if (!clock.Running() || t < from)
            return true;
        if (t > to)
            return false;
        if (!sink.Write(show.display.device, error)) {
            failed = true;
            return false;
        }
        if (progress && sink.Written() % 15 == 0)
            ShowProgress(t, from, to);
        return true;
    });

    if (progress)
        std::fputc('\n', stderr);
    std::string closeError;
    if (!sink.Close(closeError) && !failed) {
        failed = true;
        error = closeError;
    }
    if (!failed && sink.Written() == 0) {
        failed = true;
        error = "no frame at " + std::to_string(options.fps) + " frames per second lies between " +
                std::to_string(from) + " and " + std::to_string(to) + " ms";
    }
    if (failed)
        return RunFailure("capture failed: " + error);
    std::fprintf(stderr, "haloparvi: %lld frames written to %s\n", static_cast<long long>(sink.Written()),
                 options.capture.c_str());
    return std::nullopt;
}

} // namespace shell
