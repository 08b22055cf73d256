// Reading the property text of a helper node that declares a particle
// system. The text is read by fixed positions:
//
//   "ParticleSystem" + 11 characters, the material name up to a carriage
//   return; 11 characters from that carriage return on (it included), the
//   capacity up to the next carriage return; after that carriage return and
//   the line feed that follows it, the script, to the end of the text.
//
// The capacity is read as C reads a decimal number: blanks, an optional sign
// and digits, stopping at anything else; no digits give 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace particlesystems {

// Longest material name accepted; names longer are refused.
constexpr size_t kMaxParticleMaterialName = 255;
// Largest capacity accepted: one particle for each pixel of the 640 x 480
// back buffer, more than the screen can show apart (a group that size takes
// 24.6 MB, its vertices another 6.1 MB).
constexpr int32_t kMaxParticleCapacity = 640 * 480;

struct ParticleSystemText {
    std::string materialName;
    int32_t capacity = 0;
    std::string script;
};

// True when `text` starts with "ParticleSystem".
bool IsParticleSystemText(std::string_view text);

// Reads `text` into `out`. False, with a sentence saying why in `reason`,
// when the text does not start with "ParticleSystem", ends before one of the
// positions read, lacks a carriage return the reading looks for, names a
// material longer than kMaxParticleMaterialName, or gives a capacity that is
// negative or above kMaxParticleCapacity.
bool ReadParticleSystemText(std::string_view text, ParticleSystemText& out, std::string& reason);

} // namespace particlesystems
