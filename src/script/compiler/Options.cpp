#include "script/compiler/Options.h"

#include "script/compiler/Context.h"
#include "script/compiler/Diagnostics.h"
#include "platform/file/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace script::compiler {

const char* const COMPILER_BANNER = "Script compiler 1.8.3";

namespace {

constexpr int MAX_OPTION_WORDS = 99;
constexpr int MAX_OPTION_FILE_DEPTH = 8;
constexpr uint64_t MAX_OPTION_FILE_BYTES = 64 * 1024;
constexpr long MAX_STACK_CELLS = 1L << 24;

bool ProcessArgument(Context& c, const std::string& argument, int depth);

// "+", "-" or nothing after a switch letter: on, off, or the other way.
bool Switch(const std::string& rest, bool& value)
{
    if (rest.empty())
        value = !value;
    else if (rest == "+")
        value = true;
    else if (rest == "-")
        value = false;
    else
        return false;
    return true;
}

bool Number(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// An options file: its words, processed like arguments. Only a regular file
// of at most MAX_OPTION_FILE_BYTES is read; one that exists but cannot be
// read is fatal error 100.
bool OptionsFile(Context& c, const std::string& name, int depth, bool mustExist)
{
    struct stat status;
    if (!mustExist && ::stat(name.c_str(), &status) != 0 && errno == ENOENT)
        return true;
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegularFile(name.c_str(), MAX_OPTION_FILE_BYTES, bytes)) {
        if (mustExist && ::stat(name.c_str(), &status) != 0)
            return false; // "@NAME" of no file: a usage error
        Error(c, 100, name.c_str());
    }
    if (depth >= MAX_OPTION_FILE_DEPTH)
        Error(c, 102, "option table");
    std::vector<std::string> words;
    std::string word;
    bool full = false;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        const char ch = i < bytes.size() ? char(bytes[i]) : ' ';
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (!word.empty()) {
                if (words.size() == size_t(MAX_OPTION_WORDS))
                    full = true;
                else
                    words.push_back(word);
                word.clear();
            }
        } else {
            word += ch;
        }
    }
    if (full)
        Error(c, 102, "option table");
    for (const std::string& w : words)
        if (!ProcessArgument(c, w, depth + 1))
            return false;
    return true;
}

bool ProcessArgument(Context& c, const std::string& argument, int depth)
{
    Options& o = c.options;
    if (argument.empty())
        return true;
    if (argument[0] == '@')
        return OptionsFile(c, argument.substr(1), depth, true);
    if (argument[0] == '-') {
        if (argument.size() < 2)
            return false;
        const char letter = argument[1];
        const std::string rest = argument.substr(2);
        long number = 0;
        switch (letter) {
        case 'a':
            o.assemblerOnly = true;
            return rest.empty();
        case 'C':
            return Switch(rest, o.compact);
        case 'c':
            if (rest == "8" || rest == "16") {
                o.charBits = rest == "8" ? 8 : 16;
                return true;
            }
            return false;
        case 'd':
            if (rest.size() != 1 || rest[0] < '0' || rest[0] > '3')
                return false;
            o.debug = (1 << (rest[0] - '0')) - 1;
            return true;
        case 'e':
            o.errorFile = rest;
            return true;
        case 'i':
            o.includePath = rest;
            if (!o.includePath.empty() && o.includePath.back() != '/' && o.includePath.back() != '\\')
                o.includePath += '/';
            return true;
        case 'o':
            o.imageName = rest;
            return true;
        case 'P':
            return Switch(rest, o.packedDefault);
        case 'p':
            o.prefixFile = rest;
            return true;
        case 'r':
            o.crossReference = true;
            return true;
        case 'S':
            if (!Number(rest, number) || number < 65 || number > MAX_STACK_CELLS)
                return false;
            o.stackCells = int(number);
            return true;
        case 's':
            if (!Number(rest, number) || number < 0 || number > 0x7FFFFFFF)
                return false;
            o.skipLines = int(number);
            return true;
        case 't':
            if (!Number(rest, number) || number < 0 || number > 64)
                return false;
            o.tabSize = int(number);
            return true;
        case '\\':
            o.controlChar = '\\';
            return rest.empty();
        case ';':
            return Switch(rest, o.needSemicolons);
        default:
            return false;
        }
    }
    if (const size_t equals = argument.find('='); equals != std::string::npos && equals > 0) {
        std::string name = argument.substr(0, equals);
        if (name.size() > size_t(SYMBOL_NAME_MAX)) {
            Error(c, 200, name.c_str());
            name.resize(size_t(SYMBOL_NAME_MAX));
        }
        long value = 0;
        const std::string text = argument.substr(equals + 1);
        if (!text.empty() && !Number(text, value))
            return false;
        o.constants.emplace_back(name, cell(value));
        return true;
    }
    if (!o.sourceName.empty())
        return false;
    o.sourceName = argument;
    return true;
}

// The name of the options file that goes with the program: its extension
// replaced by ".cfg" (a "." in a directory name is no extension).
std::string ConfigName(const std::string& program)
{
    const size_t dot = program.rfind('.');
    const size_t slash = program.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || slash < dot))
        return program.substr(0, dot) + ".cfg";
    return program + ".cfg";
}

} // namespace

bool ProcessOptions(Context& c, int argc, char* argv[])
{
    if (argc > 0 && argv[0] && argv[0][0]) {
        if (!OptionsFile(c, ConfigName(argv[0]), 0, false))
            return false;
    }
    for (int i = 1; i < argc; ++i)
        if (!argv[i] || !ProcessArgument(c, argv[i], 0))
            return false;
    Options& o = c.options;
    if (o.sourceName.empty())
        return false;
    const size_t slash = o.sourceName.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (o.sourceName.find('.', nameStart) == std::string::npos)
        o.sourceName += ".psc";
    const std::string file = o.sourceName.substr(nameStart);
    const std::string base = file.substr(0, file.find('.'));
    o.assemblyName = base + ".asm";
    if (o.imageName.empty())
        o.imageName = base + ".bin";
    return true;
}

void PrintUsage(Context& c)
{
    const Options defaults;
    auto onOff = [](bool value) { return value ? "+" : "-"; };
    char text[2048];
    std::snprintf(text, sizeof text,
                  "%s\n"
                  "Usage:   sc <filename> [options]\n"
                  "Options (a value follows its letter directly):\n"
                  "  -a         write the assembler text only, no image\n"
                  "  -C[+/-]    compact image encoding (default %s)\n"
                  "  -c8, -c16  character size in bits (default 8)\n"
                  "  -d0..-d3   0: no checks; 1: run-time checks (default); 2: also symbols;\n"
                  "             3: also no optimisation\n"
                  "  -eNAME     append messages to file NAME instead of showing them\n"
                  "  -iPATH     directory of the files included with <...>\n"
                  "  -oNAME     name of the image file\n"
                  "  -P[+/-]    strings packed by default (default %s)\n"
                  "  -pNAME     file compiled before the source\n"
                  "  -r[NAME]   accepted for compatibility; writes nothing\n"
                  "  -SNUM      stack and heap size in cells, at least 65 (default %d)\n"
                  "  -sNUM      lines to skip at the start of the source\n"
                  "  -tNUM      tab size for indentation checks (default %d)\n"
                  "  -\\         use \"\\\" instead of \"^\" in character and string literals\n"
                  "  -;[+/-]    require \";\" after each statement (default %s)\n"
                  "  @FILE      read more options from FILE\n"
                  "  NAME=VALUE define the constant NAME (no value: 0)\n",
                  COMPILER_BANNER, onOff(defaults.compact), onOff(defaults.packedDefault), defaults.stackCells,
                  defaults.tabSize, onOff(defaults.needSemicolons));
    c.hooks.Print(text);
}

} // namespace script::compiler
