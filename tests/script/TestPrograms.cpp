/*
 * Turns assembler text into images for the script tests and supplies the native functions their
 * programs call. A test gets an image from AssembleOrFail, loads it, and binds a table picked by
 * NativeTable. The natives find the byte count of their arguments in params[0] and the arguments
 * from params[1] on.
 */
#include "TestPrograms.h"

#include <gtest/gtest.h>

using namespace script;

namespace scripttest {

namespace {

// add2(a, b): a + b
cell Add2(ScriptMachine*, const cell* params) { return params[1] + params[2]; }
// argbytes(...): the byte count of its arguments
cell ArgBytes(ScriptMachine*, const cell* params) { return params[0]; }
// fail(code): sets the native error to code
cell Fail(ScriptMachine* m, const cell* params)
{
    // A cell is four bytes, so a count of 4 or more means the code was passed; without it the
    // error is cleared.
    m->nativeError = params[0] >= 4 ? params[1] : 0;
    return 0;
}
// poke(address, value): stores value at a script address; error 5 outside
cell Poke(ScriptMachine* m, const cell* params)
{
    cell* target = m->DataCell(params[1]);
    if (!target) {
        m->nativeError = ERR_MEMACCESS;
        return 0;
    }
    *target = params[2];
    return 1;
}

// The null entry ends each table, so it has to stay last.
const NativeEntry FIRST[] = { { "add2", Add2 }, { "argbytes", ArgBytes }, { nullptr, nullptr } };
const NativeEntry SECOND[] = { { "fail", Fail }, { "poke", Poke }, { nullptr, nullptr } };
const NativeEntry ALL[] = { { "add2", Add2 }, { "argbytes", ArgBytes }, { "fail", Fail }, { "poke", Poke },
                            { nullptr, nullptr } };
const NativeEntry NONE[] = { { nullptr, nullptr } };

} // namespace

std::vector<uint8_t> AssembleOrFail(const std::string& text, bool compact)
{
    AsmOptions options;
    options.compact = compact;
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    const bool ok = AssembleSource(text, options, image, messages);
    std::string report;
    for (const AsmMessage& m : messages)
        report += "line " + std::to_string(m.line) + " [" + std::to_string(m.number) + "] " + m.text + "\n";
    // An ASSERT cannot be used in a function that returns a value, so the test is marked as failed
    // and still gets the image.
    EXPECT_TRUE(ok) << report;
    return image;
}

const NativeEntry* NativeTable(const std::string& name)
{
    if (name == "first") return FIRST;
    if (name == "second") return SECOND;
    if (name == "all") return ALL;
    if (name == "none") return NONE;
    return nullptr;
}

} // namespace scripttest
