// The player's process entry. Nothing the player does is meant to throw;
// should anything escape all the same, it ends the run with a message and
// the failure status instead of an abort.
#include "platform/os/Heap.h"
#include "shell/Startup.h"

#include <cstdio>
#include <exception>

namespace {

// The heap the show's content is loaded into, above its peak over the whole
// show (the README gives the measured figure), reserved before the device's
// thread starts.
constexpr size_t kHeapReserve = 256u << 20;

} // namespace

int main(int argc, char** argv)
{
    os::ReserveHeap(kHeapReserve);
    try {
        return shell::ShowMain(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "haloparvi: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "haloparvi: an unexpected failure ended the show\n");
    }
    return 1;
}
