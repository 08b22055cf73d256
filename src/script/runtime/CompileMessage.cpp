/*
 * Builds the printable form of a compile message, its layout chosen by number, then by file.
 */
#include "script/runtime/CompileFunction.h"

#include <algorithm>
#include <cstdio>

namespace script {

std::string CompileMessage::Format() const
{
    // For an all-newline text the search gives npos; min caps it at the size so substr does not
    // throw.
    if (number == 0)
        return text.substr(std::min(text.find_first_not_of('\n'), text.size()));
    char head[64];
    std::snprintf(head, sizeof head, "%s [%03d]: ", kind.c_str(), number);
    if (file.empty())
        return head + text;
    const std::string where = firstLine >= 0
        ? "(" + std::to_string(firstLine) + " -- " + std::to_string(line) + ") "
        : "(" + std::to_string(line) + ") ";
    return file + where + head + text;
}

} // namespace script
