// Live play: the show in its window with its music. The music's play
// position clocks the schedule and the system tick moves the text; each
// frame handles at most one window message. The show window's procedure
// (its user data the Show) ends the show on Escape or close and nudges the
// world's animation for any other key.
#pragma once

#include "platform/os/OsTypes.h"
#include "shell/Failure.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace shell {

struct Show;

// Starts the music and plays until the schedule ends or the user quits; a
// SoundFailure when the music does not start.
std::optional<Failure> PlayLive(Show& show);

// The loop of live play on any show clock: returns at once, drawing nothing,
// when the user has already asked to quit.
void RunLive(Show& show, const std::function<int32_t()>& showClock);

// The window procedure of the show window.
os::LRESULT ShowWindowProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam);

} // namespace shell
