// The show's palette: night blues, pale greens, greys and white, with a warm
// sodium-lamp accent used sparingly.
#pragma once

#include <cstdint>

namespace content::palette {

constexpr uint32_t kNight = 0x000814;       // sky at the zenith
constexpr uint32_t kDeepBlue = 0x002244;    // the greetings' blue
constexpr uint32_t kSteelBlue = 0x80A0C0;   // haze and far light
constexpr uint32_t kPaleGreen = 0x80FF80;   // lettering and glows
constexpr uint32_t kGreen = 0x408040;
constexpr uint32_t kNearBlack = 0x001100;
constexpr uint32_t kPaleGrey = 0xEEEEEE;
constexpr uint32_t kSodium = 0xFFB050;      // street light, sparingly
constexpr uint32_t kSilhouette = 0x02060E;  // buildings against the sky

} // namespace content::palette
