// The loader refuses every image whose pieces do not fit together, before
// anything runs; each case below patches one field of a valid image.
#include "TestPrograms.h"

#include "script/runtime/ImageLoader.h"
#include "script/runtime/Opcodes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

using namespace script;

namespace {

// Two publics, one native, a switch with a case table, a jump, a jrel and a
// native call; data of two cells. Assembled plain so the code can be patched.
const char PROGRAM[] = R"(
.native add2
.public main
	proc            ; 0
	load.s.pri c    ; 4
	switch 1        ; 12
l.2
	const.pri 1     ; 20
	jump 3          ; 28
l.1
	casetbl         ; 36
	case 1 2        ; 40: count 1, default l.2
	case 5 2        ; 48
l.3
	jrel 0          ; 56
	push.c 0        ; 64
	sysreq.c 0      ; 72
	stack 4         ; 80
	retn            ; 88
.public second
	proc            ; 92
	const.pri 7
	retn
	dump 1 2
)";

// One change to a valid image and the code LoadImage must then return. apply gets its own copy of
// the image, but the header it sees is that of the unpatched one, so sizes can be given relative
// to the original.
struct Patch {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const ImageHeader&)> apply;
    int expected;
};

// The offset counts from the start of the image and is not checked against its size.
void SetHeader(std::vector<uint8_t>& image, size_t offset, const void* value, size_t size)
{
    std::memcpy(image.data() + offset, value, size);
}
// The number of bytes written is the size of T, so T must match the width of the field. A plain
// int literal written to a 16-bit field would also overwrite the two bytes after it; that is why
// callers name the type.
template <typename T>
void SetField(std::vector<uint8_t>& image, size_t offset, T value)
{
    SetHeader(image, offset, &value, sizeof value);
}
// The address is a byte offset from the start of the code, as in the comments of PROGRAM. An
// operand lies 4 bytes after its opcode: the target of the jump at 28 is at 32. This holds only
// for a plain image.
void SetCode(std::vector<uint8_t>& image, const ImageHeader& h, uint32_t address, int32_t value)
{
    SetField(image, h.codeOffset + address, value);
}

int Load(const std::vector<uint8_t>& image)
{
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    return LoadImage(machine, image.data(), image.size(), block);
}

// The argument 5 matches the case record and 9 takes the default, but both lead to l.2 and on
// through jump and jrel to the native call. push.c 0 passes a byte count of 0, which the native
// returns as the result.
TEST(ImageLoader, AcceptsTheUnpatchedImage)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM, false);
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    const NativeEntry table[] = { { "add2", [](ScriptMachine*, const cell* p) { return p[0]; } }, { nullptr, nullptr } };
    ASSERT_EQ(BindNatives(machine, table), ERR_NONE);
    cell result = 0;
    const cell five = 5, nine = 9;
    EXPECT_EQ(Execute(machine, &result, ENTRY_MAIN, 1, &five), ERR_NONE);
    EXPECT_EQ(result, 0); // add2 returns its byte count, 0
    EXPECT_EQ(Execute(machine, &result, ENTRY_MAIN, 1, &nine), ERR_NONE);
}

TEST(ImageLoader, RefusesImagesThatDoNotFit)
{
    const std::vector<uint8_t> original = scripttest::AssembleOrFail(PROGRAM, false);
    ImageHeader h;
    std::memcpy(&h, original.data(), sizeof h);
    // Some patches below use fixed offsets into the name tables. They rely on three records right
    // after the header: main at 64, second at 64 + 24, and then the native.
    ASSERT_EQ(h.codeOffset, 64u + 3 * 24);

    const Patch patches[] = {
        { "magic", [](auto& i, auto&) { SetField<uint16_t>(i, offsetof(ImageHeader, magic), 0xF1E1); }, ERR_FORMAT },
        { "record size", [](auto& i, auto&) { SetField<uint16_t>(i, offsetof(ImageHeader, recordSize), 20); }, ERR_FORMAT },
        { "machine version", [](auto& i, auto&) { SetField<int8_t>(i, offsetof(ImageHeader, machineVersion), 3); }, ERR_VERSION },
        { "machine version negative", [](auto& i, auto&) { SetField<uint8_t>(i, offsetof(ImageHeader, machineVersion), 0x84); }, ERR_VERSION },
        { "memory size 0", [](auto& i, auto&) { SetField<uint32_t>(i, offsetof(ImageHeader, memorySize), 0); }, ERR_FORMAT },
        { "version checked before the sizes", [](auto& i, auto& h) { SetField<int8_t>(i, offsetof(ImageHeader, machineVersion), 3); SetField<uint32_t>(i, offsetof(ImageHeader, imageSize), h.imageSize + 4); }, ERR_VERSION },
        { "version checked before memory size 0", [](auto& i, auto&) { SetField<int8_t>(i, offsetof(ImageHeader, machineVersion), 3); SetField<uint32_t>(i, offsetof(ImageHeader, memorySize), 0); }, ERR_VERSION },
        { "memory size at the bound", [](auto& i, auto&) { SetField<uint32_t>(i, offsetof(ImageHeader, memorySize), IMAGE_MEMORY_MAX); }, ERR_NONE },
        { "memory size beyond the bound", [](auto& i, auto&) { SetField<uint32_t>(i, offsetof(ImageHeader, memorySize), IMAGE_MEMORY_MAX + 4); }, ERR_FORMAT },
        { "16-bit characters", [](auto& i, auto& h) { SetField<uint16_t>(i, offsetof(ImageHeader, flags), h.flags | IMAGE_FLAG_CHAR16); }, ERR_FORMAT },
        { "image larger than memory", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, memorySize), h.imageSize - 4); }, ERR_FORMAT },
        { "image size beyond the file", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, imageSize), h.imageSize + 4); }, ERR_FORMAT },
        { "image size below the header", [](auto& i, auto&) { SetField<uint32_t>(i, offsetof(ImageHeader, imageSize), 16); }, ERR_FORMAT },
        { "code inside the header", [](auto& i, auto&) { SetField<uint32_t>(i, offsetof(ImageHeader, codeOffset), 32); }, ERR_FORMAT },
        { "data before code", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, dataOffset), h.codeOffset - 4); }, ERR_FORMAT },
        { "heap before data", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, heapOffset), h.dataOffset - 4); }, ERR_FORMAT },
        { "heap beyond memory", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, heapOffset), h.memorySize); }, ERR_FORMAT },
        { "unaligned data", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, dataOffset), h.dataOffset - 2); }, ERR_FORMAT },
        { "too many publics", [](auto& i, auto&) { SetField<uint16_t>(i, offsetof(ImageHeader, publicCount), 4); }, ERR_FORMAT },
        { "natives table past the code", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, nativesOffset), h.codeOffset - 8); }, ERR_FORMAT },
        { "tags table inside the header", [](auto& i, auto&) { SetField<uint16_t>(i, offsetof(ImageHeader, tagCount), 1); SetField<uint32_t>(i, offsetof(ImageHeader, tagsOffset), 8); }, ERR_FORMAT },
        { "name without its zero", [](auto& i, auto&) { std::memset(i.data() + 64 + 4, 'x', 20); }, ERR_FORMAT },
        { "main entry inside an instruction", [](auto& i, auto&) { SetField<int32_t>(i, offsetof(ImageHeader, mainEntry), 8); }, ERR_FORMAT },
        { "main entry beyond the code", [](auto& i, auto& h) { SetField<int32_t>(i, offsetof(ImageHeader, mainEntry), int32_t(h.dataOffset - h.codeOffset)); }, ERR_FORMAT },
        { "public inside an instruction", [](auto& i, auto&) { SetField<int32_t>(i, 64 + 24, 100); }, ERR_FORMAT },
        { "opcode 0", [](auto& i, auto& h) { SetCode(i, h, 0, 0); }, ERR_INVINSTR },
        { "opcode 134", [](auto& i, auto& h) { SetCode(i, h, 0, 134); }, ERR_INVINSTR },
        { "jump into an operand", [](auto& i, auto& h) { SetCode(i, h, 32, 8); }, ERR_FORMAT },
        { "jump beyond the code", [](auto& i, auto& h) { SetCode(i, h, 32, int32_t(h.dataOffset - h.codeOffset)); }, ERR_FORMAT },
        { "unaligned jump", [](auto& i, auto& h) { SetCode(i, h, 32, 58); }, ERR_FORMAT },
        { "switch to no case table", [](auto& i, auto& h) { SetCode(i, h, 16, 20); }, ERR_FORMAT },
        { "case default inside an instruction", [](auto& i, auto& h) { SetCode(i, h, 44, 24); }, ERR_FORMAT },
        { "case target negative", [](auto& i, auto& h) { SetCode(i, h, 52, -4); }, ERR_FORMAT },
        { "case count past the code", [](auto& i, auto& h) { SetCode(i, h, 40, 1000); }, ERR_FORMAT },
        { "case count negative", [](auto& i, auto& h) { SetCode(i, h, 40, -1); }, ERR_FORMAT },
        { "jrel into an operand", [](auto& i, auto& h) { SetCode(i, h, 60, 4); }, ERR_FORMAT },
        { "jrel before the code", [](auto& i, auto& h) { SetCode(i, h, 60, -1000); }, ERR_FORMAT },
        { "native slot beyond the table", [](auto& i, auto& h) { SetCode(i, h, 76, 1); }, ERR_FORMAT },
        { "operand cut off by the end of the code", [](auto& i, auto& h) { SetField<uint32_t>(i, offsetof(ImageHeader, dataOffset), h.codeOffset + 8); SetField<uint32_t>(i, offsetof(ImageHeader, heapOffset), h.codeOffset + 8); }, ERR_FORMAT },
        { "debug record of odd size", [](auto& i, auto& h) { SetCode(i, h, 20, OP_FILE); SetCode(i, h, 24, 3); }, ERR_FORMAT },
        { "debug record past the code", [](auto& i, auto& h) { SetCode(i, h, 20, OP_SYMBOL); SetCode(i, h, 24, 4000); }, ERR_FORMAT },
    };
    for (const Patch& patch : patches) {
        // Each patch starts from an untouched copy, so changes do not add up.
        std::vector<uint8_t> image = original;
        patch.apply(image, h);
        EXPECT_EQ(Load(image), patch.expected) << patch.what;
    }
}

TEST(ImageLoader, RefusesBrokenCompactData)
{
    std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM, true);
    ASSERT_EQ(Load(image), ERR_NONE);
    ImageHeader h;
    std::memcpy(&h, image.data(), sizeof h);

    std::vector<uint8_t> truncated(image.begin(), image.end() - 1);
    // imageSize is at offset 0. It is adjusted along with the bytes here and in the cases below,
    // so that the size still agrees with the file and the packed data itself is what gets refused.
    SetField<uint32_t>(truncated, 0, h.imageSize - 1);
    EXPECT_EQ(Load(truncated), ERR_FORMAT) << "one cell short";

    std::vector<uint8_t> longer = image;
    longer.push_back(0x00);
    SetField<uint32_t>(longer, 0, h.imageSize + 1);
    EXPECT_EQ(Load(longer), ERR_FORMAT) << "one cell too many";

    std::vector<uint8_t> unended = image;
    // Bit 7 says that another byte follows, but the data ends here.
    unended.back() |= 0x80;
    EXPECT_EQ(Load(unended), ERR_FORMAT) << "last cell without its final byte";

    std::vector<uint8_t> wide = image;
    // A cell has at most five bytes; here the first five all announce a further one.
    const uint8_t six[] = { 0x81, 0x80, 0x80, 0x80, 0x80, 0x00 };
    wide.insert(wide.begin() + h.codeOffset, six, six + 6);
    SetField<uint32_t>(wide, 0, h.imageSize + 6);
    EXPECT_EQ(Load(wide), ERR_FORMAT) << "a cell of six bytes";

    EXPECT_EQ(Load(std::vector<uint8_t>(image.begin(), image.begin() + 40)), ERR_FORMAT) << "shorter than a header";
}

// Prepared code can be run only after a successful load.
TEST(ImageLoader, UnpreparedMachineRefusesToRun)
{
    ScriptMachine machine;
    EXPECT_EQ(Execute(machine, nullptr, ENTRY_MAIN, 0, nullptr), ERR_INIT);
    std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM, false);
    SetCode(image, *reinterpret_cast<const ImageHeader*>(image.data()), 0, 0);
    std::unique_ptr<uint8_t[]> block;
    // The same machine is used again: a failed load must leave it as unready as one that was never
    // loaded.
    EXPECT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_INVINSTR);
    EXPECT_EQ(Execute(machine, nullptr, ENTRY_MAIN, 0, nullptr), ERR_INIT);
}

// Data addresses count from dataOffset, so the registers do not depend on the size of the code.
// The two data cells put the start of the heap at 8, and STACK starts at the top of the memory
// that remains once the last cell is taken away.
TEST(ImageLoader, ReservesTheTopCellAndSetsTheRegisters)
{
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(PROGRAM, false);
    ImageHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    EXPECT_EQ(MachineHeader(machine).memorySize, h.memorySize - 4);
    EXPECT_EQ(machine.hea, 8);
    EXPECT_EQ(machine.hlw, 8);
    EXPECT_EQ(machine.stp, cell(h.memorySize - 4 - h.dataOffset));
    EXPECT_EQ(machine.stk, machine.stp);
    uint32_t top;
    // The header's memorySize is already 4 smaller, so this offset is the reserved cell, which
    // must be zero.
    std::memcpy(&top, block.get() + MachineHeader(machine).memorySize, 4);
    EXPECT_EQ(top, 0u);
    EXPECT_EQ(*machine.DataCell(0), 1);
    EXPECT_EQ(*machine.DataCell(4), 2);
    // The valid range ends before stp, so stp itself gives null, as do unaligned and negative
    // addresses.
    EXPECT_EQ(machine.DataCell(machine.stp), nullptr);
    EXPECT_EQ(machine.DataCell(2), nullptr);
    EXPECT_EQ(machine.DataCell(-4), nullptr);
}

} // namespace
