// Live play: the show in its window with its music. The music's play
// position clocks the schedule and the system tick moves the text; each
// frame handles at most one window message. The show window's procedure
// (its user data the Show) ends the show on Escape or close and nudges the
// world's animation for any other key.
//
// Live play may start anywhere: the rows before the starting time are
// entered first, one unseen frame each, as windowless runs enter them, and
// the music starts at that time. It may end early too, at a given time.
#pragma once

#include "platform/os/OsTypes.h"
#include "shell/Failure.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace shell {

struct Show;

// Enters the section playing at `fromMs` and starts the music there, then
// plays until the schedule ends, the clock passes `toMs` (-1: no limit) or
// the user quits; a SoundFailure when the music does not start.
std::optional<Failure> PlayLive(Show& show, int32_t fromMs = 0, int32_t toMs = -1);

// Enters the rows up to the one playing at `fromMs`, one frame each drawn
// but not presented, all at that row's start time; then sets the section's
// smoothed time and the rate measurement as if it had played up to fromMs.
// From 0 it only resets them, as the show does before its first frame.
void EnterSection(Show& show, int32_t fromMs);

// The loop of live play on any show clock, until the schedule ends, the
// clock reads past `endMs` (that frame is not drawn) or the user quits:
// returns at once, drawing nothing, when the user has already asked to quit.
void RunLive(Show& show, const std::function<int32_t()>& showClock, int32_t endMs = INT32_MAX);

// The window procedure of the show window.
os::LRESULT ShowWindowProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam);

} // namespace shell
