/*
 * Holds the show's constant tables, the rows naming scenes by their index in the scene table, and
 * publishes both as one view.
 */
#include "shell/Schedule.h"

namespace shell {

namespace {

using namespace overlay;

// Order matters: kCityScreenSlot is 3, the fourth entry.
constexpr SceneSlot kSceneTable[] = {
    {nullptr},
    {"data/amis.zcb"},
    {"data/moelli.zcb"},
    {"data/kaupunkiscene.zcb"},
    {"data/bunkker.zcb"},
    {"data/kaytava.zcb"},
    {"data/kaesi.zcb"},
    {"data/fyssa.zcb"},
};

// Starts must ascend, since RowAt stops at the first later one. Row 1 lasts 33459 - 12027 = 21432
// ms.
constexpr ScheduleEntry kRows[] = {
    {0, 0, OverlayIntro, 0, 0, 0, 0},
    {1, 12027, OverlayFadeFromTo, 2500, 0x000000, 200, 0xEEEEEE},
    {3, 33459, OverlayFadeFrom, 500, 0xFFFFFF, 0, 0},
    {2, 36025, OverlayFadeFromTo, 2500, 0xFFFFFF, 3000, 0xFFFFFF},
    {0, 60011, OverlayPicture, 0, 3000, 750, 0xFFFFFF},
    {3, 69044, OverlayFadeFrom, 500, 0xFFFFFF, 0, 0},
    {4, 72028, OverlayGreetings, 2000, 0xFFFFFF, 1000, 0x002244},
    {0, 93019, OverlayPicture, 1, 500, 250, 0xFFFFFF},
    {3, 94969, OverlayFadeFromTo, 500, 0x002244, 500, 0xFFFFFF},
    {6, 96026, OverlayFadeFromTo, 1000, 0xFFFFFF, 500, 0x408040},
    {5, 108030, OverlayCredits, 2000, 0x80FF80, 4000, 0x80A0C0},
    {7, 132028, OverlayFadeFromTo, 500, 0x80A0C0, 5000, 0x001100},
    {0, 151393, OverlayPicture, 2, 50, 1000, 0x000000},
    {0, 154400, nullptr, 0, 0, 0, 0},
};

} // namespace

// Only spans are stored; the static arrays outlive them.
const Schedule kShowSchedule = {kSceneTable, kRows};

} // namespace shell
