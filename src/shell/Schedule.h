// The show's running order: the scene table and the schedule.
//
// Each schedule row names a scene slot (a loaded world, or none for slot 0),
// the show time in milliseconds at which it starts, and an overlay effect
// with four arguments. The last row only marks the end of the show.
//
// kShowSchedule is the show's own; a Schedule is a view, so tests can run
// the loop over tables of their own.
#pragma once

#include "overlay/OverlayEffects.h"

#include <cstdint>
#include <span>

namespace shell {

struct SceneSlot {
    const char* fileName;  // archive entry of the scene file; null: the slot shows no world
};

struct ScheduleEntry {
    int32_t slot;
    int32_t start;         // ms of show time
    overlay::OverlayCallback overlay;  // or null
    int32_t arg1, arg2, arg3, arg4;
};

struct Schedule {
    std::span<const SceneSlot> slots;
    std::span<const ScheduleEntry> rows;  // entering the last one ends the show

    int LastRow() const { return static_cast<int>(rows.size()) - 1; }
    // The row's nominal length: the next row's start less its own (0 for
    // the last row).
    int32_t Duration(int row) const { return row < LastRow() ? rows[row + 1].start - rows[row].start : 0; }
    // The row playing at show time `ms`: the last one starting at or before
    // it, short of the end mark.
    int RowAt(int32_t ms) const
    {
        int row = 0;
        while (row + 1 < LastRow() && rows[row + 1].start <= ms)
            ++row;
        return row;
    }
    // The show time at which the show ends: the end mark's start.
    int32_t End() const { return rows[LastRow()].start; }
};

constexpr int kCityScreenSlot = 3;   // plays at its own frame rate

extern const Schedule kShowSchedule;

} // namespace shell
