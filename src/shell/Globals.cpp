/*
 * Defines the shell's process-wide variables, whose pointers and flags start empty.
 */
#include "shell/Globals.h"

namespace shell {

ShowOptions g_options;
CFLArchive* g_archive = nullptr;
uint8_t g_fullscreen = 0;
os::HWND g_window = nullptr;
IDirect3D8* g_d3d = nullptr;
IDirect3DDevice8* g_device = nullptr;
volatile uint8_t g_quit = 0;

} // namespace shell
