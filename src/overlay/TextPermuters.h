// Text permuters: per-glyph motion for the bitmap fonts.
//
// A permuter attached to a BitmapFont is updated once per DrawString and
// then asked to move and resize every glyph. The glyphs ride a smooth wave
// that travels along the text as the permuter's value (filtered
// milliseconds since the class's first update) grows.
//
// Each derived class keeps one process-wide start tick, set by the first
// Update of any of its objects and never reset, so a section's text starts
// moving from rest on the section's first frame. Permuter objects live until
// the process ends; the base has no virtual destructor.
#pragma once

#include <cstdint>

namespace overlay {

class Fontstorm_permuter {
public:
    // Where the permuters read milliseconds; the system tick count unless a
    // test puts its own clock here.
    using TickSource = uint32_t (*)();
    static TickSource tickSource;

    // Advances the value by one filter step.
    virtual void Update() = 0;
    // Moves glyph `index` of the text (character `character`) and scales its
    // size. The character does not change the motion.
    virtual void Permute(int index, int character, float& x, float& y, float& size) = 0;

    // Filtered milliseconds since the class's start tick (wraps at 2^32).
    uint32_t value = 0;

protected:
    Fontstorm_permuter() = default;
    ~Fontstorm_permuter() = default;

    // The shared filter: starts the class clock on its first call (resetting
    // `value`), then value = (now + 7 value - start) / 8.
    void Filter(uint32_t& startTick);
};

// The wave of the greeting line: wide and quick.
class GreetPermuter : public Fontstorm_permuter {
public:
    static uint32_t startTick;  // 0 until the first Update

    void Update() override;
    void Permute(int index, int character, float& x, float& y, float& size) override;
};

// The wave of the credits: slower and half as deep in size.
class CreditsPermuter : public Fontstorm_permuter {
public:
    static uint32_t startTick;  // 0 until the first Update

    void Update() override;
    void Permute(int index, int character, float& x, float& y, float& size) override;
};

} // namespace overlay
