// Renders a generated program as script source text, with only the
// parentheses that the operator levels need, so that the compiler's own
// precedence decides the meaning.
#pragma once

#include "script/compiler/oracle/Program.h"

#include <string>

namespace oracle {

std::string Print(const Program& program);

} // namespace oracle
