/*
 * Holds the greeting and credit strings and checks their layout while compiling. The header gives
 * other code only the declarations, so the lengths are tested here, where the contents are
 * visible.
 */
#include "overlay/ShowTexts.h"

#include <string_view>

namespace overlay {

extern constexpr char GreetingLine[] =
    "Kvarno 2026 greets:"
    "   "
    "Lumitykki - Pakkasyo - Halla - Sumuranta - Tuiskula - Kipina - Yolinja - "
    "Lyhty - Sahkoporo - Neonsilli - Kompassi - Jaakarhut - Kaamos - "
    "Nokipoika - Tykky - Ruska - Usvat - Pikselit - Revonta - Kajastus - "
    "Kide - Hanki - Vektoripaja - Ukkonen - Kellari - Routa - Pimea Puoli";

// Each role is followed by its name, set flush right.
extern constexpr const char* CreditLines[kCreditLineCount] = {
    "code & engine    ",
    "        Virvatuli",
    "worlds & motion  ",
    "          Sirpale",
    "music            ",
    "             Kajo",
    "pictures & type  ",
    "             Noki",
    "direction        ",
    "            Routa",
};

namespace {

constexpr std::string_view kGreeting(GreetingLine);
static_assert(kGreeting.size() == 295);
// Index 18 is the last header character, 19 to 21 are the gap, and 22 starts the first name.
static_assert(kGreeting[18] == ':' && kGreeting.substr(19, 3) == "   " && kGreeting[22] != ' ');

constexpr bool CreditLinesAreFull()
{
    // Names are set flush right by leading spaces alone, so a line of another length would break
    // the column.
    for (const char* line : CreditLines)
        if (std::string_view(line).size() != 17) return false;
    return true;
}
static_assert(CreditLinesAreFull());

} // namespace
} // namespace overlay
