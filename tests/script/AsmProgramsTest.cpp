// Runs every program in programs/ and checks the expectations written in its
// comments, in file order:
//   ; load: CODE                    the loader's result (default 0)
//   ; bind: TABLE => CODE           bind a native table (before the first find
//                                   or run the table "all" is bound unless a
//                                   bind line came first)
//   ; find: NAME => CODE INDEX      find a public by name
//   ; run: ENTRY [ARG...] => CODE VALUE
//                                   ENTRY is a public name, "main", "continue"
//                                   or "#N" for public index N; VALUE is the
//                                   result cell, which starts at 0
// After every run that does not leave the machine asleep, STACK and HEAP must
// be back where they were after loading. Each program runs three times:
// assembled with and without the compact encoding, and with a step limit
// (which makes the machine dispatch through its opcode map instead of the
// prepared handlers).
#include "TestPrograms.h"

#include "script/runtime/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace script;

namespace {

std::vector<std::string> ProgramNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SCRIPT_PROGRAMS_DIR))
        if (entry.path().extension() == ".asm")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadProgram(const std::string& name)
{
    std::ifstream in(std::string(SCRIPT_PROGRAMS_DIR) + "/" + name + ".asm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long long Number(const std::string& word)
{
    return std::stoll(word, nullptr, 0);
}

struct Expectation {
    int line;
    std::string kind;              // load, bind, find, run
    std::vector<std::string> what; // words before "=>"
    std::vector<long long> expect; // numbers after "=>"
};

std::vector<Expectation> ReadExpectations(const std::string& text)
{
    std::vector<Expectation> list;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos)
            continue;
        std::istringstream words(line.substr(semicolon + 1));
        std::string kind;
        words >> kind;
        if (kind != "load:" && kind != "bind:" && kind != "find:" && kind != "run:")
            continue;
        Expectation e{ number, kind.substr(0, kind.size() - 1), {}, {} };
        bool after = kind == "load:";
        for (std::string word; words >> word;) {
            if (word == "=>")
                after = true;
            else if (after)
                e.expect.push_back(Number(word));
            else
                e.what.push_back(word);
        }
        list.push_back(std::move(e));
    }
    return list;
}

class AsmPrograms : public ::testing::TestWithParam<std::string> {};

void RunProgram(const std::string& text, bool compact, uint64_t stepLimit)
{
    const std::vector<Expectation> expectations = ReadExpectations(text);
    ASSERT_FALSE(expectations.empty()) << "the program states no expectation";
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(text, compact);
    ASSERT_FALSE(image.empty());

    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    const int loaded = LoadImage(machine, image.data(), image.size(), block);
    machine.stepLimit = stepLimit;
    const cell loadStk = machine.stk, loadHea = machine.hea;
    bool bound = false;
    bool loadChecked = false;

    for (const Expectation& e : expectations) {
        SCOPED_TRACE("line " + std::to_string(e.line));
        if (e.kind == "load") {
            ASSERT_EQ(e.expect.size(), 1u);
            EXPECT_EQ(loaded, e.expect[0]);
            loadChecked = true;
            continue;
        }
        if (!loadChecked) {
            ASSERT_EQ(loaded, ERR_NONE);
            loadChecked = true;
        }
        if (e.kind == "bind") {
            ASSERT_EQ(e.what.size(), 1u);
            ASSERT_EQ(e.expect.size(), 1u);
            const NativeEntry* table = scripttest::NativeTable(e.what[0]);
            ASSERT_NE(table, nullptr) << "unknown native table " << e.what[0];
            EXPECT_EQ(BindNatives(machine, table), e.expect[0]);
            bound = true;
            continue;
        }
        if (!bound) {
            BindNatives(machine, scripttest::NativeTable("all"));
            bound = true;
        }
        if (e.kind == "find") {
            ASSERT_EQ(e.what.size(), 1u);
            ASSERT_EQ(e.expect.size(), 2u);
            int index = -1;
            EXPECT_EQ(FindPublic(machine, e.what[0].c_str(), &index), e.expect[0]);
            EXPECT_EQ(index, e.expect[1]);
            continue;
        }
        // run
        ASSERT_GE(e.what.size(), 1u);
        ASSERT_EQ(e.expect.size(), 2u);
        int entry = ENTRY_MAIN;
        const std::string& name = e.what[0];
        if (name == "continue")
            entry = ENTRY_CONTINUE;
        else if (name[0] == '#')
            entry = int(Number(name.substr(1)));
        else if (name != "main") {
            ASSERT_EQ(FindPublic(machine, name.c_str(), &entry), ERR_NONE) << "no public " << name;
        }
        std::vector<cell> args;
        for (size_t i = 1; i < e.what.size(); ++i)
            args.push_back(cell(Number(e.what[i])));
        cell result = 0;
        const int code = Execute(machine, &result, entry, int(args.size()), args.data());
        EXPECT_EQ(code, e.expect[0]);
        EXPECT_EQ(result, cell(e.expect[1]));
        if (!machine.sleeping) {
            EXPECT_EQ(machine.stk, loadStk) << "STACK not restored";
            EXPECT_EQ(machine.hea, loadHea) << "HEAP not restored";
        }
    }
}

TEST_P(AsmPrograms, MeetsItsExpectations)
{
    const std::string text = ReadProgram(GetParam());
    {
        SCOPED_TRACE("compact");
        RunProgram(text, true, 0);
    }
    {
        SCOPED_TRACE("plain");
        RunProgram(text, false, 0);
    }
    {
        SCOPED_TRACE("step limit");
        RunProgram(text, true, 1000000);
    }
}

// A step limit ends a script that never returns; the machine is usable after.
TEST(ScriptMachine, StepLimitEndsEndlessLoops)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(".public main\n"
                                                                  "\tproc\n"
                                                                  "l.1\n"
                                                                  "\tinc.pri\n"
                                                                  "\tjump 1\n"
                                                                  ".public one\n"
                                                                  "\tproc\n"
                                                                  "\tconst.pri 1\n"
                                                                  "\tretn\n");
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    machine.stepLimit = 10000;
    cell result = 0;
    EXPECT_EQ(Execute(machine, &result, ENTRY_MAIN, 0, nullptr), ERR_STEPLIMIT);
    EXPECT_EQ(machine.stk, machine.stp);
    EXPECT_EQ(Execute(machine, &result, 1, 0, nullptr), ERR_NONE); // "one"
    EXPECT_EQ(result, 1);
}

// Under a limit a native sees the steps left and may take some for work of
// its own: the run stops when they are gone, and what is left is kept.
TEST(ScriptMachine, NativesChargeWorkAgainstTheStepLimit)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(".native charge\n"
                                                                  ".public main\n"
                                                                  "\tproc\n"
                                                                  "l.1\n"
                                                                  "\tpush.c 0\n"
                                                                  "\tsysreq.c 0\n"
                                                                  "\tstack 4\n"
                                                                  "\tjump 1\n"
                                                                  ".public once\n"
                                                                  "\tproc\n"
                                                                  "\tpush.c 0\n"
                                                                  "\tsysreq.c 0\n"
                                                                  "\tstack 4\n"
                                                                  "\tzero.pri\n"
                                                                  "\tretn\n");
    static std::vector<uint64_t> seen;
    const NativeEntry table[] = {{"charge",
                                  [](ScriptMachine* m, const cell*) -> cell {
                                      seen.push_back(m->stepsLeft);
                                      m->stepsLeft -= m->stepsLeft < 1000 ? m->stepsLeft : 1000;
                                      return 0;
                                  }},
                                 {nullptr, nullptr}};
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    ASSERT_EQ(BindNatives(machine, table), ERR_NONE);
    machine.stepLimit = 2600;
    cell result = 0;
    EXPECT_EQ(Execute(machine, &result, ENTRY_MAIN, 0, nullptr), ERR_STEPLIMIT);
    EXPECT_EQ(machine.stepsLeft, 0u);
    // proc, push.c, sysreq.c, then the native's 1000; then stack, jump,
    // push.c, sysreq.c and the native again, until nothing is left.
    EXPECT_EQ(seen, (std::vector<uint64_t>{2597, 1593, 589}));

    seen.clear();
    EXPECT_EQ(Execute(machine, &result, 1, 0, nullptr), ERR_NONE); // "once"
    EXPECT_EQ(seen, (std::vector<uint64_t>{2597}));
    EXPECT_EQ(machine.stepsLeft, 2600u - 1000 - 6);
}

INSTANTIATE_TEST_SUITE_P(Programs, AsmPrograms, ::testing::ValuesIn(ProgramNames()),
                         [](const auto& info) { return info.param; });

} // namespace
