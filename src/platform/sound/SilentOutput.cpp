/*
 * Plays a source at the pace of real time without any sound device, overwriting each chunk with
 * the next. Start records the source and the clock's origin, then a thread, or an interval timer
 * under Emscripten, calls Pull about every 5 ms. Pull turns the time since start_ into a number of
 * frames due and asks the source for those not yet consumed, holding the mutex that Lock and
 * Unlock hand to callers.
 */
#include "platform/sound/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

namespace sound {

namespace {

class SilentOutput final : public AudioOutput {
public:
    explicit SilentOutput(int rate) : rate_(rate), buffer_(size_t(kChunkFrames) * 2) {}

    ~SilentOutput() override
    {
        // The flag must be set before the join, or Run would loop for good and the join never
        // return.
        stop_.store(true);
#ifdef __EMSCRIPTEN__
        if (timer_ != 0)
            emscripten_clear_interval(timer_);
#else
        if (thread_.joinable())
            thread_.join();
#endif
    }

    int ChunkFrames() const override { return kChunkFrames; }

    bool Start(Source source, void* user) override
    {
        source_ = source;
        user_ = user;
        // Source, user and clock origin are set before the thread or timer exists, because Pull
        // reads them without a lock.
        start_ = Clock::now();
#ifdef __EMSCRIPTEN__
        // A page has one thread: the browser's timer pulls between frames.
        timer_ = emscripten_set_interval([](void* self) { static_cast<SilentOutput*>(self)->Pull(); }, 5.0, this);
        return true;
#endif
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    static constexpr int kChunkFrames = 1024;

    using Clock = std::chrono::steady_clock;

    void Run()
    {
        while (!stop_.load()) {
            Pull();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Takes every frame due by now from the source.
    void Pull()
    {
        // At most a tenth of a second is caught up after a stall. At 44100 a first pull after one
        // second has 44100 frames due, so consumed_ jumps to 39690 and 4410 frames are pulled, in
        // four chunks of 1024 and one of 314.
        const int64_t maxBacklog = rate_ / 10;
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
        int64_t due = elapsed.count() * rate_ / 1000000;
        consumed_ = std::max(consumed_, due - maxBacklog);
        while (consumed_ < due) {
            int frames = int(std::min<int64_t>(due - consumed_, kChunkFrames));
            {
                // The lock is taken anew for each chunk, so a caller waiting in Lock can get in
                // between two chunks.
                std::lock_guard<std::mutex> lock(mutex_);
                source_(user_, buffer_.data(), frames);
            }
            consumed_ += frames;
        }
    }

    const int rate_;
    std::vector<int16_t> buffer_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
#ifdef __EMSCRIPTEN__
    long timer_ = 0;
#endif
    Clock::time_point start_;
    int64_t consumed_ = 0;
    Source source_ = nullptr;
    void* user_ = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSilentOutput(int rate)
{
    return std::make_unique<SilentOutput>(rate);
}

} // namespace sound
