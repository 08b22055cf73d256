// Runs a built program as a user would, for end-to-end tests: in a folder of
// its own, with no display and no sound device, its output collected, and
// killed if it runs past a time limit (so a hang fails a test instead of
// stalling the run).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct ProgramRun {
    int status = -1;        // the exit status, or -1 when it did not exit
    int signal = 0;         // the signal that ended it, or 0
    bool timedOut = false;  // killed at the time limit
    std::string out, err;
};

inline std::string ReadTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs args[0] with `args` in `dir`. SDL gets its offscreen video driver and
// its dummy audio driver.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             int limitSeconds)
{
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    // The child would write out whatever the parent has buffered.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.timedOut) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    run.out = ReadTextFile(out);
    run.err = ReadTextFile(err);
    return run;
}
