/*
 * Turns command-line arguments and the words of options files into the fields of an Options. One
 * Reader serves a whole call: a word beginning with "@" leads from Argument to File, which splits
 * the file and hands its words back to Argument, so files nest. Refusals travel up as false with
 * the reason in the caller's string; a fatal message throws OptionsStop, which the public readers
 * turn into 2. Fields are written as words are met, so order matters and words taken before a
 * failure stay set.
 */
#include "script/compiler/Options.h"

#include "script/compiler/Context.h"
#include "script/compiler/Messages.h"
#include "platform/file/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace script::compiler {

const char* const COMPILER_BANNER = "Script compiler 1.8.3";

namespace {

// Counted per options file: the words of a nested file do not add to the count of the file naming
// it.
constexpr int MAX_OPTION_WORDS = 99;
// Files at depths 0 to 7 are processed, so a file that names itself ends in a fatal message
// instead of endless recursion.
constexpr int MAX_OPTION_FILE_DEPTH = 8;
constexpr uint64_t MAX_OPTION_FILE_BYTES = 64 * 1024;
constexpr long MAX_STACK_CELLS = 1L << 24;

// A fatal error of the options stops the reading: its message is kept.
struct OptionsStop {};

// Reads option words into the options; `from` names the options file the
// words came from (empty: the command line).
class Reader {
public:
    Reader(Options& options, std::vector<CompileMessage>& messages, std::string& refused)
        : o_(options), messages_(messages), refused_(refused)
    {
    }

    // Shared by the program's options file and the arguments after it, so a source named in the
    // file makes one on the command line a second source.
    bool sourceSeen = false;

    bool Argument(const std::string& argument, const std::string& from, int depth);
    bool File(const std::string& name, int depth, bool mustExist);

private:
    // Returns false in every case, which lets callers write `return ok || Refuse(...)`.
    bool Refuse(const std::string& argument, const std::string& from, const std::string& why);
    void Message(int number, const std::string& value, const std::string& file);

    Options& o_;
    std::vector<CompileMessage>& messages_;
    std::string& refused_;
};

// "+", "-" or nothing after a switch letter: on, off, or the other way.
bool Switch(const std::string& rest, bool& value)
{
    // A bare letter flips the current value, not the default: with compact on, "-C" in the options
    // file turns it off and another "-C" on the command line turns it on again.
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
    // strtol would turn an empty text into 0 and leave `end` on the terminator, which would pass
    // the check below.
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it, so an old error would make a good
    // number fail. `end` must reach the terminator: "12x" stops at "x" and is refused.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool Reader::Refuse(const std::string& argument, const std::string& from, const std::string& why)
{
    refused_ = "option \"" + argument + "\"";
    if (!from.empty())
        refused_ += " in options file \"" + from + "\"";
    refused_ += ": " + why;
    return false;
}

void Reader::Message(int number, const std::string& value, const std::string& file)
{
    // The message text is itself a printf format and `value` its only argument, so a text used
    // here may hold one "%s" at most. A long value is cut at the buffer's end.
    char format[MESSAGE_TEXT_SIZE];
    MessageText(number, format, sizeof format);
    char text[MESSAGE_TEXT_SIZE + 256];
    std::snprintf(text, sizeof text, format, value.c_str());
    CompileMessage m;
    m.number = number;
    m.kind = ClassWord(ClassOf(number));
    m.text = text;
    m.file = file;
    messages_.push_back(std::move(m));
    // A fatal message is followed by a second entry that carries the abort text, then the throw;
    // File relies on messages 100 and 102 not returning.
    if (ClassOf(number) == MessageClass::Fatal) {
        CompileMessage aborted;
        aborted.text = "\nCompilation aborted.";
        messages_.push_back(std::move(aborted));
        throw OptionsStop{};
    }
}

// An options file: its words, processed like arguments. Only a regular file
// of at most MAX_OPTION_FILE_BYTES is read; one that exists but cannot be
// read is fatal error 100.
bool Reader::File(const std::string& name, int depth, bool mustExist)
{
    struct stat status;
    // Only a missing file is passed over; when stat fails for another reason, the read below is
    // still tried and its failure reported.
    if (!mustExist && ::stat(name.c_str(), &status) != 0 && errno == ENOENT)
        return true;
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegularFile(name.c_str(), MAX_OPTION_FILE_BYTES, bytes)) {
        // A required file that stat cannot find is a usage error (3); one that is there but
        // unreadable, too large or not regular is fatal (2).
        if (mustExist && ::stat(name.c_str(), &status) != 0) {
            refused_ = "option \"@" + name + "\": there is no options file \"" + name + "\"";
            return false;
        }
        Message(100, name, "");
    }
    if (depth >= MAX_OPTION_FILE_DEPTH)
        Message(102, "option table", "");
    std::vector<std::string> words;
    std::string word;
    bool full = false;
    // The loop runs one step past the last byte and sees a blank there, which stores a final word
    // that no line end follows.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        const char ch = i < bytes.size() ? char(bytes[i]) : ' ';
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (!word.empty()) {
                // The 99th word is stored, the 100th only sets the flag. The message comes before
                // the words are processed, so an overfull file changes no option.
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
        Message(102, "option table", "");
    // `name` goes along so that a refusal can tell which file held the word; the first refusal
    // ends the enclosing files too.
    for (const std::string& w : words)
        if (!Argument(w, name, depth + 1))
            return false;
    return true;
}

bool Reader::Argument(const std::string& argument, const std::string& from, int depth)
{
    Options& o = o_;
    if (argument.empty())
        return true;
    if (argument[0] == '@')
        return File(argument.substr(1), depth, true);
    if (argument[0] == '-') {
        if (argument.size() < 2)
            return Refuse(argument, from, "an option letter must follow");
        const char letter = argument[1];
        const std::string rest = argument.substr(2);
        const std::string option = std::string("\"-") + letter + "\"";
        long number = 0;
        switch (letter) {
        case 'a':
            o.assemblerOnly = true;
            return rest.empty() || Refuse(argument, from, option + " takes no value");
        case 'C':
            return Switch(rest, o.compact) || Refuse(argument, from, option + " takes \"+\", \"-\" or nothing");
        case 'c':
            if (rest == "8" || rest == "16") {
                o.charBits = rest == "8" ? 8 : 16;
                return true;
            }
            return Refuse(argument, from, "the character size is 8 or 16");
        case 'd':
            if (rest.size() != 1 || rest[0] < '0' || rest[0] > '3')
                return Refuse(argument, from, "the debug level is 0, 1, 2 or 3");
            // The level becomes a mask with that many low bits set: "-d2" gives (1 << 2) - 1 = 3,
            // checks and symbols; "-d3" gives 7, which also turns optimisation off.
            o.debug = (1 << (rest[0] - '0')) - 1;
            return true;
        case 'e':
            o.errorFile = rest;
            return true;
        case 'i':
            o.includePath = rest;
            // A path that is not empty is kept ending in a separator: "-iinc" stores "inc/". A
            // bare "-i" clears it.
            if (!o.includePath.empty() && o.includePath.back() != '/' && o.includePath.back() != '\\')
                o.includePath += '/';
            return true;
        case 'o':
            o.imageName = rest;
            return true;
        case 'P':
            return Switch(rest, o.packedDefault) || Refuse(argument, from, option + " takes \"+\", \"-\" or nothing");
        case 'p':
            o.prefixFile = rest;
            return true;
        case 'r':
            o.crossReference = true;
            return true;
        case 'S':
            if (!Number(rest, number) || number < 65 || number > MAX_STACK_CELLS)
                return Refuse(argument, from,
                              "the stack and heap size is a number of cells from 65 to " +
                                  std::to_string(MAX_STACK_CELLS));
            o.stackCells = int(number);
            return true;
        case 's':
            if (!Number(rest, number) || number < 0 || number > 0x7FFFFFFF)
                return Refuse(argument, from, "the lines to skip are a number from 0 up");
            o.skipLines = int(number);
            return true;
        case 't':
            if (!Number(rest, number) || number < 0 || number > 64)
                return Refuse(argument, from, "the tab size is a number from 0 to 64");
            o.tabSize = int(number);
            return true;
        case '\\':
            o.controlChar = '\\';
            return rest.empty() || Refuse(argument, from, option + " takes no value");
        case ';':
            return Switch(rest, o.needSemicolons) || Refuse(argument, from, option + " takes \"+\", \"-\" or nothing");
        default:
            return Refuse(argument, from, "unknown option");
        }
    }
    // Reached only when the word begins with neither "@" nor "-". "MAX=10" stores MAX with 10 and
    // "MAX=" stores 0; "=x" has no name and falls through to the source name.
    if (const size_t equals = argument.find('='); equals != std::string::npos && equals > 0) {
        std::string name = argument.substr(0, equals);
        if (name.size() > size_t(SYMBOL_NAME_MAX)) {
            Message(200, name, "");
            name.resize(size_t(SYMBOL_NAME_MAX));
        }
        long value = 0;
        const std::string text = argument.substr(equals + 1);
        if (!text.empty() && (!Number(text, value) || value < INT32_MIN || value > INT32_MAX))
            return Refuse(argument, from, "the value of a constant is a decimal number of 32 bits");
        o.constants.emplace_back(name, cell(value));
        return true;
    }
    if (sourceSeen)
        return Refuse(argument, from, "a second source file; the source is \"" + o.sourceName + "\"");
    sourceSeen = true;
    o.sourceName = argument;
    return true;
}

} // namespace

// For "v1.2/sc" the last dot is at 2, before the slash at 4, so nothing is cut and the result is
// "v1.2/sc.cfg".
std::string OptionsFileOf(const std::string& program)
{
    const size_t dot = program.rfind('.');
    const size_t slash = program.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || slash < dot))
        return program.substr(0, dot) + ".cfg";
    return program + ".cfg";
}

int ReadOptionsFile(Options& options, const std::string& name, bool mustExist, std::vector<CompileMessage>& messages,
                    std::string& refused)
{
    Reader reader(options, messages, refused);
    reader.sourceSeen = true; // an options file names no source here
    try {
        return reader.File(name, 0, mustExist) ? 0 : 3;
    } catch (const OptionsStop&) {
        return 2;
    }
}

int ReadArguments(Options& options, int argc, char* argv[], std::vector<CompileMessage>& messages,
                  std::string& refused)
{
    Reader reader(options, messages, refused);
    try {
        // The program's options file goes first so that the arguments can override its values. An
        // empty or null argv[0] skips it.
        if (argc > 0 && argv[0] && argv[0][0] && !reader.File(OptionsFileOf(argv[0]), 0, false))
            return 3;
        for (int i = 1; i < argc; ++i)
            if (argv[i] && !reader.Argument(argv[i], "", 0))
                return 3;
    } catch (const OptionsStop&) {
        return 2;
    }
    Options& o = options;
    if (!reader.sourceSeen) {
        refused = "no source file name is given";
        return 3;
    }
    const size_t slash = o.sourceName.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the folder, so "v1.2/game" still gets its extension.
    if (o.sourceName.find('.', nameStart) == std::string::npos)
        o.sourceName += ".psc";
    const std::string file = o.sourceName.substr(nameStart);
    // Cut at the first dot, with the folder already dropped: "src/game.v2.psc" gives "game.asm"
    // and "game.bin".
    const std::string base = file.substr(0, file.find('.'));
    o.assemblyName = base + ".asm";
    if (o.imageName.empty())
        o.imageName = base + ".bin";
    return 0;
}

std::string UsageText()
{
    // A fresh Options supplies the defaults printed through conversions; those for "-c" and "-d"
    // are written in the text and must be changed by hand.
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
    return text;
}

} // namespace script::compiler
