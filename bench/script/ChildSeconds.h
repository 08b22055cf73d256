// Processor time of a child process, for benchmarks that time whole commands.
#pragma once

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Processor seconds of a child process running `command` (through the shell),
// or -1 when it fails.
inline double ChildSeconds(const std::string& command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
