/*
 * Walks a helper's text from front to back, cutting out the material name, the capacity and the
 * script, with each position worked out from the carriage return found before it. Every bound is
 * checked before the text is cut there, and the first check that fails writes its sentence and
 * ends the reading. The results are stored only after the last check, so a refused text leaves the
 * caller's struct untouched.
 */
#include "particlesystems/ParticleSystemText.h"

#include <cctype>

namespace particlesystems {

namespace {

constexpr std::string_view kLabel = "ParticleSystem";
// 14 label characters and 11 more give 25. The messages below spell out 25 and 11, so change them
// together.
constexpr size_t kNameAt = 25;      // after the label and 11 characters
constexpr size_t kCapacitySkip = 11; // from the name's carriage return on
constexpr size_t kLineEnd = 2;      // carriage return and line feed before the script

enum class Capacity { kRead, kNegative, kTooLarge };

// Leading blanks, an optional sign, digits; stops at anything else.
Capacity ReadCapacity(std::string_view field, int32_t& value)
{
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i])))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    int64_t magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (field[i] - '0');
        // Testing after each digit keeps the magnitude at 3072009 or less, so a long run of digits
        // cannot overflow it. "307200" passes; "307201" stops here.
        if (magnitude > kMaxParticleCapacity)
            return negative ? Capacity::kNegative : Capacity::kTooLarge;
    }
    // "-0" passes as 0.
    if (negative && magnitude != 0)
        return Capacity::kNegative;
    value = static_cast<int32_t>(magnitude);
    return Capacity::kRead;
}

} // namespace

bool IsParticleSystemText(std::string_view text)
{
    // substr clamps to the text's length, so a shorter text just compares unequal.
    return text.substr(0, kLabel.size()) == kLabel;
}

bool ReadParticleSystemText(std::string_view text, ParticleSystemText& out, std::string& reason)
{
    if (!IsParticleSystemText(text)) {
        reason = "the text does not start with \"ParticleSystem\"";
        return false;
    }
    if (text.size() < kNameAt) {
        reason = "the text ends before its material name, which starts at character 25";
        return false;
    }
    const size_t nameEnd = text.find('\r', kNameAt);
    if (nameEnd == std::string_view::npos) {
        reason = "the material name line does not end with a carriage return";
        return false;
    }
    const size_t nameLength = nameEnd - kNameAt;
    if (nameLength > kMaxParticleMaterialName) {
        reason = "the material name is " + std::to_string(nameLength) + " characters long; at most " +
                 std::to_string(kMaxParticleMaterialName) + " are allowed";
        return false;
    }

    // A four-letter name has its carriage return at 29, so the capacity is read from 40.
    const size_t capacityAt = nameEnd + kCapacitySkip;
    if (capacityAt > text.size()) {
        reason = "the text ends before its capacity, 11 characters after the material name line";
        return false;
    }
    const size_t capacityEnd = text.find('\r', capacityAt);
    if (capacityEnd == std::string_view::npos) {
        reason = "the capacity line does not end with a carriage return";
        return false;
    }
    const std::string_view field = text.substr(capacityAt, capacityEnd - capacityAt);
    int32_t capacity = 0;
    switch (ReadCapacity(field, capacity)) {
    case Capacity::kRead:
        break;
    case Capacity::kNegative:
        reason = "the capacity \"" + std::string(field) + "\" is negative";
        return false;
    case Capacity::kTooLarge:
        reason = "the capacity \"" + std::string(field) + "\" is above the largest allowed, " +
                 std::to_string(kMaxParticleCapacity);
        return false;
    }
    // A text that ends exactly here is accepted with an empty script.
    if (capacityEnd + kLineEnd > text.size()) {
        reason = "the text ends inside the line end of its capacity line";
        return false;
    }

    out.materialName.assign(text.substr(kNameAt, nameLength));
    out.capacity = capacity;
    out.script.assign(text.substr(capacityEnd + kLineEnd));
    return true;
}

} // namespace particlesystems
