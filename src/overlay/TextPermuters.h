// Text permuters: per-glyph motion for the bitmap fonts.
//
// A permuter attached to a BitmapFont is updated once per DrawString with
// the millisecond clock the caller gives, and then asked to move and resize
// every glyph. The glyphs ride a smooth wave that travels along the text as
// the permuter's value (filtered milliseconds since its first update) grows.
//
// A permuter's start tick is set by its first Update and never reset, so a
// section's text starts moving from rest on the section's first frame. The
// show has one permuter of each kind, which lives as long as the show; the
// base has no virtual destructor.
#pragma once

#include <cstdint>

namespace overlay {

class Fontstorm_permuter {
public:
    // Advances the value by one filter step towards `now` (milliseconds of
    // the clock the text follows) less the start tick.
    virtual void Update(uint32_t now) = 0;
    // Moves glyph `index` of the text (character `character`) and scales its
    // size. The character does not change the motion.
    virtual void Permute(int index, int character, float& x, float& y, float& size) = 0;

    // Filtered milliseconds since the start tick (wraps at 2^32).
    uint32_t value = 0;
    // The clock's reading at the first Update; 0 until then.
    uint32_t startTick = 0;

protected:
    Fontstorm_permuter() = default;
    ~Fontstorm_permuter() = default;

    // The shared filter: starts the clock on the first call (resetting
    // `value`), then value = (now + 7 value - start) / 8.
    void Filter(uint32_t now);
};

// The wave of the greeting line: wide and quick.
class GreetPermuter : public Fontstorm_permuter {
public:
    void Update(uint32_t now) override;
    void Permute(int index, int character, float& x, float& y, float& size) override;
};

// The wave of the credits: slower and half as deep in size.
class CreditsPermuter : public Fontstorm_permuter {
public:
    void Update(uint32_t now) override;
    void Permute(int index, int character, float& x, float& y, float& size) override;
};

} // namespace overlay
