// The show's running order: the scene table and the schedule.
//
// Each schedule row names a scene slot (a loaded world, or none for slot 0),
// the show time in milliseconds at which it starts, and an overlay effect
// with four arguments. Row 13 only marks the end of the show.
#pragma once

#include <cstdint>

namespace scene {
class TZCBWorld;
}

namespace shell {

// An overlay effect: (time since the row's start, the row's duration, and the
// row's four arguments), all in milliseconds or 0xRRGGBB colours.
using OverlayCallback = void (*)(int32_t time, int32_t duration, int32_t arg1, int32_t arg2, int32_t arg3,
                                 int32_t arg4);

struct SceneSlot {
    scene::TZCBWorld* world;      // filled at start-up; null for slot 0
    const char* fileName;  // archive entry of the scene file; null for slot 0
};

struct ScheduleEntry {
    int32_t slot;
    int32_t start;         // ms of show time
    OverlayCallback overlay;
    int32_t arg1, arg2, arg3, arg4;
};

constexpr int kSceneSlots = 8;
constexpr int kScheduleRows = 14;
constexpr int kLastRow = 13;         // entering it ends the show
constexpr int kCityScreenSlot = 3;   // plays at its own frame rate

extern SceneSlot g_sceneTable[kSceneSlots];
extern ScheduleEntry g_schedule[kScheduleRows];

} // namespace shell
