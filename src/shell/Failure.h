// One way to fail. Every failure the player meets is a Failure value, made
// where it is found and handed up to ShowMain, which gives it to Fail
// (Show.h): the one place that tells the user (the debugger output, message
// boxes, a line on standard error), releases the show in its shutdown order
// and returns the exit code. Nothing below the shell ends the process or
// opens a box.
//
// The failures of the show and what the user sees:
//   ArchiveNotFound     the reason on standard error,
//                       "Data File Not Found!"                          1
//   SoundFailure        the sound layer's error text, with its caption  1
//   QuestionCancelled   nothing                                         5
//   QuestionNotShown    a debugger line                                10
//   WindowFailure       (released first) a debugger line, the box       5
//   SceneFailure        [the loader's own box], "Error Loading File!"  20
//   TextureFailure      "Cannot Load Texture!"                          1
//   RunFailure          a line on standard error (capture)              1
#pragma once

#include "platform/os/OsTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace scene {
struct LoadError;
}

namespace shell {

// The product title: window title and caption of the shell's message boxes.
constexpr const char* kTitle = "Haloparvi";

struct MessageBoxText {
    std::string text;
    std::string caption;
    os::UINT style = os::MB_OK;
};

struct Failure {
    explicit Failure(int code) : exitCode(code) {}
    Failure& Reason(std::string text) { reason = std::move(text); return *this; }
    Failure& Debug(std::string text) { debugOutput = std::move(text); return *this; }
    Failure& Box(std::string text, std::string caption, os::UINT style)
    {
        boxes.push_back({std::move(text), std::move(caption), style});
        return *this;
    }
    Failure& ReleaseFirst() { releaseFirst = true; return *this; }

    int exitCode;
    std::string reason;                 // for standard error after "haloparvi: "; empty for none
    std::string debugOutput;            // for the debugger output as it stands; empty for none
    std::vector<MessageBoxText> boxes;  // shown in this order
    bool releaseFirst = false;          // release before telling: the box comes with the window gone
};

Failure ArchiveNotFound(const std::string& reason);
Failure SoundFailure(const char* caption, const char* errorText);
Failure QuestionCancelled();
Failure QuestionNotShown();
Failure WindowFailure(const std::string& message);
Failure SceneFailure(const char* fileName, const scene::LoadError& error);
Failure TextureFailure(const char* entryName, const std::string& reason);
Failure RunFailure(const std::string& reason);

} // namespace shell
