/*
 * Separates a hand-written text into the symbol tables and the plain assembler lines that Assemble
 * takes. A single pass over the lines moves the dot directives into an AsmSymbols and copies the
 * other lines to a body, while a running count of code bytes supplies the function addresses.
 * Errors found on the way are collected to the end of the text, and Assemble runs only if there
 * were none.
 */
#include "script/compiler/AssemblerSource.h"

#include <string>

namespace script {

namespace {

// Takes the next word off the front of `rest`; the result is empty when none is left. A carriage
// return ends a word but is not skipped, so the end of a CRLF line also reads as no word.
std::string_view Word(std::string_view& rest)
{
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\r')
        ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool Hex(std::string_view word, cell* value)
{
    // Eight digits fill a cell, so the shift below cannot push bits out; ffffffff gives -1. On
    // failure `*value` is left as it was.
    if (word.empty() || word.size() > 8)
        return false;
    ucell v = 0;
    for (char c : word) {
        const int digit = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f')             ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')             ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        v = (v << 4) | ucell(digit);
    }
    *value = cell(v);
    return true;
}

} // namespace

bool AssembleSource(std::string_view text, AsmOptions options, std::vector<uint8_t>& image,
                    std::vector<AsmMessage>& messages)
{
    AsmSymbols symbols;
    std::string body; // the text with the directive lines blanked, so line numbers stay
    body.reserve(text.size());
    uint32_t code = 0;
    int number = 0;
    bool ok = true;
    // Scanning goes on after an error, so one call reports every bad directive.
    auto error = [&](const std::string& what) {
        messages.push_back({ 1, number, false, what, "-directive-", {} });
        ok = false;
    };

    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;

        std::string_view rest = line.substr(0, line.find(';'));
        std::string_view first = Word(rest);
        if (!first.empty() && first.front() == '.') {
            const std::string_view name = Word(rest);
            cell value = 0;
            if (name.empty())
                error("directive " + std::string(first) + " needs a name");
            else if (first == ".public" || first == ".function")
                symbols.functions.push_back({ std::string(name), code, first == ".public" });
            else if (first == ".native")
                symbols.natives.emplace_back(name);
            else if (first == ".pubvar" || first == ".library" || first == ".tag") {
                if (!Hex(Word(rest), &value))
                    error("directive " + std::string(first) + " needs a number");
                auto& list = first == ".pubvar" ? symbols.publicVariables
                    : first == ".library"       ? symbols.libraries
                                                : symbols.tags;
                list.push_back({ std::string(name), value });
            } else {
                error("unknown directive " + std::string(first));
            }
            body += '\n';
            continue;
        }
        if (first == "STKSIZE" || first == "stksize") {
            cell cells = 0;
            // A number with the top bit set turns negative as a cell and is refused. The line
            // itself still goes into the body below.
            if (Hex(Word(rest), &cells) && cells > 0 && ucell(cells) <= IMAGE_MEMORY_MAX / 4)
                options.stackCells = uint32_t(cells);
            else
                error("STKSIZE needs a positive number of cells, at most " + std::to_string(IMAGE_MEMORY_MAX / 4));
        }
        uint32_t size = 0;
        CodeSizeOfLine(line, &size); // unknown mnemonics are reported by Assemble
        code += size;
        body.append(line);
        body += '\n';
    }
    if (!ok)
        return false;
    return Assemble(body, symbols, options, image, messages);
}

} // namespace script
