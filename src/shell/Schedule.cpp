#include "shell/Schedule.h"

#include "overlay/OverlayEffects.h"

namespace shell {

SceneSlot g_sceneTable[kSceneSlots] = {
    {nullptr, nullptr},
    {nullptr, "data/amis.zcb"},
    {nullptr, "data/moelli.zcb"},
    {nullptr, "data/kaupunkiscene.zcb"},
    {nullptr, "data/bunkker.zcb"},
    {nullptr, "data/kaytava.zcb"},
    {nullptr, "data/kaesi.zcb"},
    {nullptr, "data/fyssa.zcb"},
};

ScheduleEntry g_schedule[kScheduleRows] = {
    {0, 0, overlay::OverlayIntro, 0, 0, 0, 0},
    {1, 12027, overlay::OverlayFadeFromTo, 2500, 0x000000, 200, 0xEEEEEE},
    {3, 33459, overlay::OverlayFadeFrom, 500, 0xFFFFFF, 0, 0},
    {2, 36025, overlay::OverlayFadeFromTo, 2500, 0xFFFFFF, 3000, 0xFFFFFF},
    {0, 60011, overlay::OverlayPicture, 0, 3000, 750, 0xFFFFFF},
    {3, 69044, overlay::OverlayFadeFrom, 500, 0xFFFFFF, 0, 0},
    {4, 72028, overlay::OverlayGreetings, 2000, 0xFFFFFF, 1000, 0x002244},
    {0, 93019, overlay::OverlayPicture, 1, 500, 250, 0xFFFFFF},
    {3, 94969, overlay::OverlayFadeFromTo, 500, 0x002244, 500, 0xFFFFFF},
    {6, 96026, overlay::OverlayFadeFromTo, 1000, 0xFFFFFF, 500, 0x408040},
    {5, 108030, overlay::OverlayCredits, 2000, 0x80FF80, 4000, 0x80A0C0},
    {7, 132028, overlay::OverlayFadeFromTo, 500, 0x80A0C0, 5000, 0x001100},
    {0, 151393, overlay::OverlayPicture, 2, 50, 1000, 0x000000},
    {0, 154400, nullptr, 0, 0, 0, 0},
};

} // namespace shell
