// The three texts placed ahead of every particle script: the domain kind
// constants (A) and the declarations of the 39 particle natives with their
// default arguments (B and C). A script's source is A + B + C + its own text,
// so line numbers in compiler messages count these lines too.
#pragma once

namespace particlesystems {

extern const char kPrefixConstants[];   // A: PDPoint = 0 .. PDRectangle = 10
extern const char kPrefixNativesB[];    // B: pColor .. pJet
extern const char kPrefixNativesC[];    // C: pMatchVelocity .. pVertexBTracks, then two blank lines

// The lines of A + B + C: line L of a whole script is line L - PrefixLines()
// of its own text.
int PrefixLines();

} // namespace particlesystems
