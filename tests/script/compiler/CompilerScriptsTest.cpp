// Compiles every script in scripts/ through the compiler library and the
// memory file store, and checks the expectations written in its comments:
//   // message: N            message N is reported on this line
//   // message: N @ L        ... on line L ("@ *": on any line)
//   // compile: R            the compile's result (default: 2 when an error
//                            or fatal message is expected, 1 with warnings
//                            only, else 0)
//   // options: ARG...       more compiler arguments
//   // run: ENTRY [ARG...] => CODE VALUE
//                            runs a public function (or "main") of the image
//   // asm: has TEXT         a line of the assembler text reads TEXT
//   // asm: lacks WORD       no instruction of the assembler text is WORD
//   // asm: count WORD N     WORD occurs N times as an instruction
//   // file: NAME            the file scripts/NAME is in the store as NAME
// Every expected message must come, and no other. The runs are repeated
// without optimisation (-d3) and without run-time checks or compact
// encoding (-d0 -C-), so a peephole rule that changes what code does shows.
#include "script/TestPrograms.h"

#include "script/compiler/MemoryHooks.h"
#include "script/compiler/Messages.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/runtime/ImageLoader.h"
#include "script/runtime/MemoryFileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace script;
using namespace script::compiler;

namespace {

// Binary mode hands the compiler the bytes as they are on disk, line ends included. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One message, expected or reported. Number 0 is used for the box that says the compilation was
// aborted. The order by number and then line lets both lists be sorted and compared as a whole.
struct Message {
    int number;
    int line; // -1: any line
    bool operator<(const Message& o) const { return number != o.number ? number < o.number : line < o.line; }
    bool operator==(const Message& o) const { return number == o.number && line == o.line; }
};

// One "run:" directive. The line is only for failure traces; code is what Execute must return and
// value what the result cell must hold.
struct ScriptRun {
    int line;
    std::string entry;
    std::vector<cell> args;
    int code;
    cell value;
};

struct Script {
    std::vector<Message> messages;
    // -1 means that the script states no result, and the test then derives it from the expected
    // messages.
    int compile = -1;
    std::vector<std::string> options;
    std::vector<ScriptRun> runs;
    std::vector<std::pair<int, std::string>> asmChecks; // line, check
    std::vector<std::string> files;
};

// Collects the directives line by line. The pattern takes everything up to the end of the line as
// the directive's text, so a line holds one directive at most.
Script ReadExpectations(const std::string& text)
{
    Script s;
    std::istringstream lines(text);
    std::string line;
    static const std::regex expectation(R"(//\s*(message|compile|options|run|asm|file):\s*(.*)$)");
    // Counting starts at 1 to agree with the line numbers in the compiler's messages.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, expectation))
            continue;
        const std::string kind = m[1], rest = m[2];
        std::istringstream words(rest);
        if (kind == "message") {
            Message msg{ 0, number };
            std::string at, where;
            words >> msg.number >> at >> where;
            if (at == "@")
                msg.line = where == "*" ? -1 : std::stoi(where);
            s.messages.push_back(msg);
        } else if (kind == "compile") {
            words >> s.compile;
        } else if (kind == "options") {
            for (std::string w; words >> w;)
                s.options.push_back(w);
        } else if (kind == "file") {
            std::string name;
            words >> name;
            s.files.push_back(name);
        } else if (kind == "asm") {
            s.asmChecks.emplace_back(number, rest);
        } else {
            ScriptRun run{ number, {}, {}, 0, 0 };
            words >> run.entry;
            // The loop consumes "=>" as it stops, so the code and the value are next in the
            // stream. "sum 2 0x10 => 0 18" gives the arguments 2 and 16, code 0 and value 18. Base
            // 0 lets arguments be hexadecimal; the code and value are read as decimal.
            for (std::string w; words >> w && w != "=>";)
                run.args.push_back(cell(std::stoll(w, nullptr, 0)));
            long long value = 0;
            words >> run.code >> value;
            run.value = cell(value);
            s.runs.push_back(run);
        }
    }
    return s;
}

// RecordBox appends here during a compile. CompileText clears the list before each compile and
// copies it afterwards.
std::vector<std::string> boxes;
void RecordBox(const char* text, const char* caption)
{
    EXPECT_STREQ(caption, "Error in script");
    boxes.emplace_back(text);
}
void Quiet(const char*) {}

// "Script.psc(12) Error [017]: ..." or "Script.psc(3 -- 5) Warning [203]: ..."
bool ParseBox(const std::string& text, Message& m, int& firstLine)
{
    // Accepts one line number or a range, then the class and a three-digit message number. A box
    // without a line in parentheses does not match.
    static const std::regex header(R"(^[^(]*\((\d+)(?: -- (\d+))?\) (Error|Fatal|Warning) \[(\d{3})\]: )");
    std::smatch match;
    if (!std::regex_search(text, match, header))
        return false;
    firstLine = std::stoi(match[1]);
    // For "(3 -- 5)" firstLine is 3 and m.line is 5; for "(12)" both are 12.
    m.line = match[2].matched ? std::stoi(match[2]) : firstLine;
    m.number = std::stoi(match[4]);
    return true;
}

struct Compiled {
    int result = -1;
    std::vector<uint8_t> image;
    std::string assembly;
    std::vector<std::string> boxes;
};

// Runs one compile in the shared store, from an empty store to an empty store, and returns copies
// of what it left there. The extra arguments come after the script's own options.
Compiled CompileText(const std::string& source, const Script& s, const std::vector<std::string>& extra)
{
    MemoryFileStore& store = MemoryFileStore::Instance();
    store.Clear();
    store.Add("Script.psc", source.data(), source.size());
    for (const std::string& name : s.files) {
        const std::string text = ReadFile(std::filesystem::path(SCRIPT_COMPILER_DIR) / "scripts" / name);
        store.Add(name, text.data(), text.size());
    }
    std::vector<std::string> args = { "proggie", "Script.psc" };
    args.insert(args.end(), s.options.begin(), s.options.end());
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers refer to the strings in args, so args must not change between here and the end
    // of Compile. Compile takes them as char*, hence the non-const data().
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The closing null follows the convention of main's argv and is not counted in the argument
    // count.
    argv.push_back(nullptr);

    boxes.clear();
    MemoryHooks hooks(store, RecordBox, Quiet);
    Compiled out;
    out.result = Compile(int(args.size()), argv.data(), hooks);
    out.boxes = boxes;
    // With no image in the store the vector stays empty, which the caller reads as "no image". The
    // copies must be made before Clear drops the files.
    if (StoreFile* image = store.Find("Script.bin"))
        out.image = image->data;
    if (StoreFile* assembly = store.Find("Script.asm"))
        out.assembly.assign(assembly->data.begin(), assembly->data.end());
    store.Clear();
    return out;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Checks each "asm:" directive against the assembler text. Indentation is stripped first, so
// directives can be written without the leading tab.
void CheckAssembly(const std::string& assembly, const std::vector<std::pair<int, std::string>>& checks)
{
    std::vector<std::string> lines;
    std::istringstream in(assembly);
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        lines.push_back(start == std::string::npos ? "" : line.substr(start));
    }
    for (const auto& [number, check] : checks) {
        SCOPED_TRACE("asm check on line " + std::to_string(number));
        const std::vector<std::string> w = Words(check);
        ASSERT_GE(w.size(), 2u);
        if (w[0] == "has") {
            // Skips "has" and one blank; the rest must equal a whole line, operands and inner
            // spacing included. "has load.s.pri c" looks for the line "load.s.pri c".
            const std::string wanted = check.substr(check.find("has") + 4);
            EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << "no line \"" << wanted << "\"";
        } else {
            int count = 0;
            for (const std::string& line : lines) {
                const std::vector<std::string> lw = Words(line);
                // Only the first word of a line counts, so the same word as an operand is not
                // taken for an instruction.
                count += !lw.empty() && lw[0] == w[1];
            }
            if (w[0] == "lacks")
                EXPECT_EQ(count, 0) << w[1] << " is in the text";
            else
                EXPECT_EQ(count, std::stoi(w.at(2))) << "occurrences of " << w[1];
        }
    }
}

// Executes all runs in order on one machine. What one run leaves in the script's data is there for
// the next, and "continue" can resume a run that went to sleep, so the order of the directives
// matters.
void RunImage(const std::vector<uint8_t>& image, const std::vector<ScriptRun>& runs)
{
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    BindNatives(machine, scripttest::NativeTable("all"));
    machine.stepLimit = 50000000;
    // Taken once before the first run, so that cells leaked by several runs add up and show.
    const cell stack = machine.stk, heap = machine.hea;
    for (const ScriptRun& run : runs) {
        SCOPED_TRACE("run on line " + std::to_string(run.line));
        int entry = ENTRY_MAIN;
        if (run.entry == "continue") {
            entry = ENTRY_CONTINUE;
        } else if (run.entry != "main") {
            ASSERT_EQ(FindPublic(machine, run.entry.c_str(), &entry), ERR_NONE) << "no public " << run.entry;
        }
        cell result = 0;
        EXPECT_EQ(Execute(machine, &result, entry, int(run.args.size()), run.args.data()), run.code);
        EXPECT_EQ(result, run.value);
        // A sleeping script still has its frame on the stack for a later "continue", so the
        // balance is checked only when the machine is not asleep.
        if (!machine.sleeping) {
            EXPECT_EQ(machine.stk, stack);
            EXPECT_EQ(machine.hea, heap);
        }
    }
}

std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SCRIPT_COMPILER_DIR) / "scripts"))
        if (entry.path().extension() == ".psc")
            names.push_back(entry.path().stem().string());
    // A directory is listed in no fixed order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

class CompilerScripts : public ::testing::TestWithParam<std::string> {};

// Compiles the script with its own options and compares messages, result and image, then checks
// the assembler text and the runs. Later compiles with other options repeat only the runs.
TEST_P(CompilerScripts, MeetItsExpectations)
{
    const std::string source = ReadFile(std::filesystem::path(SCRIPT_COMPILER_DIR) / "scripts" / (GetParam() + ".psc"));
    const Script s = ReadExpectations(source);
    // A script without any of these would pass without testing anything. Options and files alone
    // do not count as expectations.
    ASSERT_FALSE(s.messages.empty() && s.runs.empty() && s.asmChecks.empty() && s.compile < 0)
        << "the script states no expectation";

    const Compiled compiled = CompileText(source, s, {});
    std::vector<Message> reported;
    for (const std::string& box : compiled.boxes) {
        // This box has no header for ParseBox to read, so it is recorded as number 0 on any line.
        if (box == "\nCompilation aborted.") {
            reported.push_back({ 0, -1 });
            continue;
        }
        // m.line starts as the last line of the range. With a range of 3 to 5 and an expectation
        // on 4 it becomes 4, so plain equality works below. If nothing matches, 5 stays and the
        // comparison shows the difference.
        Message m{};
        int first = 0;
        ASSERT_TRUE(ParseBox(box, m, first)) << "box without a header: " << box;
        // an expectation on any line of a statement's range counts
        for (const Message& e : s.messages)
            if (e.number == m.number && (e.line == -1 || (e.line >= first && e.line <= m.line)))
                m.line = e.line;
        reported.push_back(m);
    }
    std::vector<Message> expected = s.messages;
    // An abort is added to the expected list too, so a script need not state it beside the message
    // that caused it.
    const bool aborted = std::any_of(reported.begin(), reported.end(), [](const Message& m) { return m.number == 0; });
    if (aborted)
        expected.push_back({ 0, -1 });
    // The compiler's order and the order of the directives may differ. Sorted lists still compare
    // duplicates: a message reported twice must be expected twice.
    std::sort(reported.begin(), reported.end());
    std::sort(expected.begin(), expected.end());
    std::string all;
    for (const std::string& box : compiled.boxes)
        all += box + "\n";
    EXPECT_EQ(reported, expected) << "messages:\n" << all;

    // The worst expected message decides: with warning 203 and error 17 the result is max(1, 2) =
    // 2, and with no message it is 0.
    int wanted = s.compile;
    if (wanted < 0) {
        wanted = 0;
        for (const Message& m : s.messages)
            wanted = std::max(wanted, ClassOf(m.number) == MessageClass::Warning ? 1 : 2);
    }
    EXPECT_EQ(compiled.result, wanted) << all;
    EXPECT_EQ(compiled.image.empty(), wanted >= 2) << "an image exactly when the compile succeeded";
    EXPECT_TRUE(compiled.assembly.empty()) << "the assembler text is removed";

    if (!s.asmChecks.empty()) {
        // The normal compile removes the assembler text, so a second one with "-a" is needed to
        // read it.
        const Compiled text = CompileText(source, s, { "-a" });
        CheckAssembly(text.assembly, s.asmChecks);
    }
    if (s.runs.empty() || wanted >= 2)
        return;
    {
        SCOPED_TRACE("default options");
        RunImage(compiled.image, s.runs);
    }
    // Each variant is a fresh compile of the same source whose runs must give the same codes and
    // values as the default one. Its messages are not compared; only a result above 1 stops the
    // test.
    for (const auto& extra : { std::vector<std::string>{ "-d3" }, std::vector<std::string>{ "-d0", "-C-" } }) {
        SCOPED_TRACE("options " + extra[0]);
        const Compiled other = CompileText(source, s, extra);
        ASSERT_LE(other.result, 1);
        // without run-time checks, failed bounds checks and assertions do not stop
        std::vector<ScriptRun> runs = s.runs;
        // The dropped runs are not executed at all, so a later run in such a script must not rely
        // on what they changed in the machine.
        if (extra[0] == "-d0")
            runs.erase(std::remove_if(runs.begin(), runs.end(), [](const ScriptRun& r) { return r.code == 2 || r.code == 4; }),
                       runs.end());
        RunImage(other.image, runs);
    }
}

// The file's stem becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there, so script file names must keep to these.
INSTANTIATE_TEST_SUITE_P(Scripts, CompilerScripts, ::testing::ValuesIn(ScriptNames()),
                         [](const auto& info) { return info.param; });

} // namespace
