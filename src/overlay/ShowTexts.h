// The show's texts: the greeting line scrolled through the bunker section and
// the credit lines rolled up through the corridor. They are constants of the
// program, set in the bitmap fonts.
#pragma once

namespace overlay {

// One line of 295 characters: a 19-character header ending in a colon, three
// spaces, then 27 group names separated by " - ".
extern const char GreetingLine[];

// Ten lines of exactly 17 characters: a role, then its name right-aligned
// with leading spaces.
constexpr int kCreditLineCount = 10;
extern const char* const CreditLines[kCreditLineCount];

} // namespace overlay
