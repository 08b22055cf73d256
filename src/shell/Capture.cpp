/*
 * Renders a range of the show on a fixed frame grid and writes each frame to a video encoder or to
 * numbered PNG files. RunCapture opens a FrameSink, then passes it frames from the callback of
 * PlayOnFrameClock. The rendering thread fills one buffer and queues its index; the writer thread
 * takes the index, writes the frame and frees the buffer. Close has to come before the final count
 * is read, because it drains the queue and joins the writer.
 */
#include "shell/Capture.h"

#include "shell/FrameClock.h"
#include "shell/PngWriter.h"
#include "shell/Show.h"
#include "shell/VideoEncoder.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

// Where the frames go: a video encoder or a directory of PNG files. Frames
// are read back into one of two buffers while a writer thread encodes or
// saves the other, so the next frame renders while the last one is written
// and both cores stay busy. Nothing is allocated per frame.
class FrameSink {
public:
    // Each buffer holds four bytes per pixel, so 1920 by 1080 takes 8,294,400 bytes. The cast
    // makes the product size_t arithmetic rather than int.
    explicit FrameSink(const ShowOptions& options)
        : options_(options), video_(IsVideoName(options.capture)),
          frames_{std::vector<uint8_t>(static_cast<size_t>(options.width) * options.height * 4),
                  std::vector<uint8_t>(static_cast<size_t>(options.width) * options.height * 4)}
    {
    }
    // The writer uses the buffers, the mutex and the encoder, so it is joined before any member is
    // destroyed. After a Close this join does nothing.
    ~FrameSink()
    {
        StopWriter();
        if (!musicPath_.empty())
            ::unlink(musicPath_.c_str());
    }

    bool Open(int32_t firstTime, const CFLArchive& archive, std::string& error);
    // Reads the frame back and hands it to the writer; false when this or an
    // earlier frame could not be written.
    bool Write(IDirect3DDevice8* device, std::string& error);
    // Waits for the frames handed over, then ends the output.
    bool Close(std::string& error);
    int64_t Handed() const { return handed_; }
    // Read without the lock, so call it from outside only after Close has joined the writer.
    int64_t Written() const { return written_; }

private:
    bool WriteMusicFile(const CFLArchive& archive, std::string& error);
    bool WriteFrame(const std::vector<uint8_t>& frame, std::string& error);
    void WriterLoop();
    void StopWriter();

    const ShowOptions& options_;
    const bool video_;
    VideoEncoder encoder_;
    std::string musicPath_;  // the music for ffmpeg to mux; empty without
    std::vector<uint8_t> frames_[2];
    // Alternates between 0 and 1, and is changed only by Write.
    int fill_ = 0;  // the buffer the next frame is read into
    int64_t handed_ = 0;

    // Shared with the writer thread, under mutex_.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int queued_ = -1;   // a buffer waiting for the writer
    int writing_ = -1;  // the buffer the writer is on
    bool stop_ = false;
    bool failed_ = false;
    std::string error_;
    int64_t written_ = 0;
};

// Copies the music into a temporary file, since the encoder takes a path. A missing entry is no
// failure: musicPath_ stays empty and the result is true.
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
    // mkstemp replaces the six X characters in place, so path holds the real name afterwards.
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        error = "cannot make a temporary file for the music";
        return false;
    }
    // A short write counts as a failure too.
    bool ok = ::write(fd, bytes.get(), size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        error = "cannot write a temporary file for the music";
        return false;
    }
    // Set only once the file is complete; from here on the destructor removes it.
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
    // This check decides, not the result of the creation, so a directory that already exists is
    // accepted. The creation error is preferred in the message because it names the cause.
    if (!std::filesystem::is_directory(options_.capture, checked)) {
        const std::error_code& why = made ? made : checked;
        error = "cannot make the directory " + options_.capture + (why ? ": " + why.message() : "");
        return false;
    }
    return true;
}

bool FrameSink::Write(IDirect3DDevice8* device, std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The thread starts with the first frame, so a sink that never gets one has nothing to join.
    if (!writer_.joinable())
        writer_ = std::thread(&FrameSink::WriterLoop, this);
    // The buffer to fill must be neither queued nor being written. A writer failure also ends the
    // wait, as no buffer would be freed after it.
    changed_.wait(lock, [&] { return failed_ || (queued_ != fill_ && writing_ != fill_); });
    if (failed_) {
        error = error_;
        return false;
    }
    // The readback runs unlocked so that the writer can go on. The writer touches only a queued
    // buffer, and this one is not queued yet.
    lock.unlock();
    if (FAILED(device->ReadBackBuffer(frames_[fill_].data(), static_cast<UINT>(options_.width) * 4))) {
        error = "cannot read the rendered frame back";
        return false;
    }
    lock.lock();
    // There is a single queue place; storing over an index still in it would lose that frame.
    changed_.wait(lock, [&] { return failed_ || queued_ < 0; });
    if (failed_) {
        error = error_;
        return false;
    }
    queued_ = fill_;
    // The first frame goes to buffer 0, the second to 1, the third to 0 again, which by then must
    // have been written.
    fill_ ^= 1;
    ++handed_;
    changed_.notify_all();
    return true;
}

bool FrameSink::WriteFrame(const std::vector<uint8_t>& frame, std::string& error)
{
    if (video_)
        return encoder_.Write(frame.data(), error);
    char name[32];
    // written_ still counts the frames before this one, so the first file is frame_000000.png.
    // Only the writer thread changes it, so it needs no lock here.
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(written_));
    return WritePng(options_.capture + "/" + name, frame.data(), options_.width, options_.height, error);
}

void FrameSink::WriterLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || queued_ >= 0; });
        // A stop request does not drop a queued frame: the loop ends only when the queue place is
        // empty.
        if (queued_ < 0)
            return;  // stopped with nothing left to write
        // The index moves to writing_ under the same lock that clears queued_, so Write never sees
        // the buffer as free in between. The notify lets Write queue the next frame while this one
        // is being written.
        writing_ = queued_;
        queued_ = -1;
        changed_.notify_all();
        lock.unlock();
        std::string error;
        const bool ok = WriteFrame(frames_[writing_], error);
        lock.lock();
        writing_ = -1;
        if (ok) {
            ++written_;
        } else {
            // The writer ends after a failure, and a frame queued meanwhile is not written. Write
            // and Close pass the stored error on.
            failed_ = true;
            error_ = error;
        }
        changed_.notify_all();
        if (!ok)
            return;
    }
}

void FrameSink::StopWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

bool FrameSink::Close(std::string& error)
{
    // Joining first means no frame reaches the encoder while it closes, and failed_ and error_ can
    // be read without the lock. The writer's error takes precedence over the encoder's.
    StopWriter();
    std::string encoderError;
    const bool closed = !video_ || encoder_.Close(encoderError);
    error = failed_ ? error_ : encoderError;
    return !failed_ && closed;
}

// The carriage return redraws the same line. With a range of 0 to 40000 ms, t = 10000 gives 10
// marks, 30 blanks, 25% and 10.0 s.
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
    // Rounds up to whole frames. At 60 fps with from = 1010 and start = 1000, (600 + 999) / 1000
    // is 1 frame, so firstTime is 1000 + 16 = 1016.
    const int64_t skipped = (static_cast<int64_t>(from - start) * options.fps + 999) / 1000;
    const int32_t firstTime = start + static_cast<int32_t>(skipped * 1000 / options.fps);

    FrameSink sink(options);
    std::string error;
    if (!sink.Open(firstTime, show.archive, error))
        return RunFailure("capture failed: " + error);

    bool failed = false;
    PlayOnFrameClock(show, clock, [&](const FrameResult&) {
        const int32_t t = clock.Last();
        // Frames before the range are played but not written.
        if (!clock.Running() || t < from)
            return true;
        if (t > to)
            return false;
        if (!sink.Write(show.display.device, error)) {
            failed = true;
            return false;
        }
        if (progress && sink.Handed() % 15 == 0)
            ShowProgress(t, from, to);
        return true;
    });

    if (progress)
        std::fputc('\n', stderr);
    std::string closeError;
    // Close runs even after a failed Write, to end the writer and the output; its error is
    // reported only if none came before.
    if (!sink.Close(closeError) && !failed) {
        failed = true;
        error = closeError;
    }
    // A range can fall between two grid points: at 10 fps on a grid from 0, the range 10 to 50 ms
    // holds no frame.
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
