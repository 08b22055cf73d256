// The player's process entry. Nothing the player does is meant to throw;
// should anything escape all the same, it ends the run with a message and
// the failure status instead of an abort.
#include "shell/Startup.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        return shell::ShowMain(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "haloparvi: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "haloparvi: an unexpected failure ended the show\n");
    }
    return 1;
}
