// The pictures and font strips of the show, one maker per archive entry.
// Each fills `bytes` with the entry's file (TGA or JPEG) and returns true,
// or returns false with `error` set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<uint8_t>;

bool MakeWhite(Bytes& bytes, std::string& error);            // 8 x 8 white
bool MakeIntroScenery(Bytes& bytes, std::string& error);     // the city the title fades in over
bool MakeIntroTitle(Bytes& bytes, std::string& error);       // the title, lettered "Haloparvi"
bool MakeHaloSprite(Bytes& bytes, std::string& error);       // swarm sprite: a ring of light
bool MakeStarSprite(Bytes& bytes, std::string& error);       // swarm sprite: a four-point star
bool MakeGunSight(Bytes& bytes, std::string& error);         // the greetings emblem
bool MakeHandAtNight(Bytes& bytes, std::string& error);      // the hand, backlit
bool MakeHandContours(Bytes& bytes, std::string& error);     // the hand in contour lines
bool MakeClosingPicture(Bytes& bytes, std::string& error);   // the last picture
bool MakeGreetingFont(Bytes& bytes, std::string& error);     // glyph strip for the greetings
bool MakeCreditsFont(Bytes& bytes, std::string& error);      // glyph strip for the credits

} // namespace content
