// The shell's process-wide state: what start-up creates, the main loop uses
// and shutdown releases, in one place. Everything runs on the main thread;
// the sound layer's threads touch only the music's own memory file.
#pragma once

#include "platform/d3d/D3D8.h"
#include "platform/os/OsTypes.h"
#include "shell/CommandLine.h"

#include <cstdint>

class CFLArchive;

namespace shell {

// The product title: window title and caption of the shell's message boxes.
constexpr const char* kTitle = "Haloparvi";

extern ShowOptions g_options;   // the command line
extern CFLArchive* g_archive;   // opened at start-up, lives until exit
extern uint8_t g_fullscreen;    // the answer to the display question
extern os::HWND g_window;       // null when destroyed or when rendering windowless
extern IDirect3D8* g_d3d;
extern IDirect3DDevice8* g_device;
extern volatile uint8_t g_quit; // set by the window procedure or the end of the schedule

} // namespace shell
