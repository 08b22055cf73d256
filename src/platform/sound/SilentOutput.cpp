#include "platform/sound/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sound {

namespace {

class SilentOutput final : public AudioOutput {
public:
    explicit SilentOutput(int rate) : rate_(rate), buffer_(size_t(kChunkFrames) * 2) {}

    ~SilentOutput() override
    {
        stop_.store(true);
        if (thread_.joinable())
            thread_.join();
    }

    int ChunkFrames() const override { return kChunkFrames; }

    bool Start(Source source, void* user) override
    {
        source_ = source;
        user_ = user;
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

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const int64_t maxBacklog = rate_ / 10;
        int64_t consumed = 0;
        while (!stop_.load()) {
            auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            int64_t due = elapsed.count() * rate_ / 1000000;
            consumed = std::max(consumed, due - maxBacklog);
            while (consumed < due) {
                int frames = int(std::min<int64_t>(due - consumed, kChunkFrames));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    source_(user_, buffer_.data(), frames);
                }
                consumed += frames;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const int rate_;
    std::vector<int16_t> buffer_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    Source source_ = nullptr;
    void* user_ = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSilentOutput(int rate)
{
    return std::make_unique<SilentOutput>(rate);
}

} // namespace sound
