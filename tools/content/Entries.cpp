/*
 * Joins a fixed table of pictures, fonts and music with the entries the worlds list; the maker
 * functions are only stored here, not called.
 */
#include "Entries.h"

#include "Pictures.h"
#include "music/Music.h"
#include "worlds/Worlds.h"

namespace content {

const std::vector<Entry>& Entries()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> list = {
        {"data/white.tga", MakeWhite},
        {"data/kvarno-tessu.jpg", MakeIntroScenery},
        {"data/kvarno-logo.jpg", MakeIntroTitle},
        {"data/logokloentti1.tga", MakeHaloSprite},
        {"data/logokloentti2.tga", MakeStarSprite},
        {"data/tahtain.tga", MakeGunSight},
        {"data/kasi0.jpg", MakeHandAtNight},
        {"data/kasi1.jpg", MakeHandContours},
        {"data/gsod.jpg", MakeClosingPicture},
        {"data/font1.tga", MakeGreetingFont},
        {"data/font2.tga", MakeCreditsFont},
        {"data/lumotrackXP.mp3", ComposeMusic},
        };
        const std::vector<Entry>& scenes = worlds::Entries();
        // Copies each name as a bare pointer, so the worlds' strings must outlive this list.
        list.insert(list.end(), scenes.begin(), scenes.end());
        return list;
    }();
    return entries;
}

} // namespace content
