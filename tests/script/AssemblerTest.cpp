// The assembler: the mnemonic table, the passes, the compact cell writer and
// the header and tables it writes.
#include "TestPrograms.h"

#include "script/compiler/Assembler.h"
#include "script/runtime/ImageLoader.h"
#include "script/runtime/Opcodes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace script;

namespace {

// Copies the header out with memcpy, since the bytes of a vector carry no alignment promise for
// the wider fields. The image must hold at least sizeof(ImageHeader) bytes; nothing here checks
// it, so callers first make sure that assembling succeeded.
ImageHeader HeaderOf(const std::vector<uint8_t>& image)
{
    ImageHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    return h;
}

// Works only on an image assembled without the compact encoding. The header's offsets count
// expanded cells, so on a compact image this would read packed bytes as cells and could run past
// the end of the vector.
std::vector<cell> CodeCells(const std::vector<uint8_t>& image)
{
    const ImageHeader h = HeaderOf(image);
    std::vector<cell> cells((h.dataOffset - h.codeOffset) / 4);
    std::memcpy(cells.data(), image.data() + h.codeOffset, cells.size() * 4);
    return cells;
}

// A cell is cut into groups of 7 bits, highest first, and bit 7 is set on every byte but the last.
// Bit 6 of the first byte gives the sign, so 64 cannot be the single byte 0x40, which means -64;
// it needs a leading 0x80. With five bytes the first one holds just the top 4 bits: 0x80000000
// starts with 0x08, marked as 0x88.
TEST(Assembler, CompactEncodingOfTheWorkedExamples)
{
    const struct {
        ucell value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { 0, { 0x00 } },
        { 63, { 0x3F } },
        { 64, { 0x80, 0x40 } },
        { ucell(-1), { 0x7F } },
        { ucell(-64), { 0x40 } },
        { ucell(-65), { 0xFF, 0x3F } },
        { 0x80000000u, { 0x88, 0x80, 0x80, 0x80, 0x00 } },
        { 0x7FFFFFFFu, { 0x87, 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const auto& c : cases) {
        // Five bytes are the longest form: 32 bits in groups of 7 need four full groups and one of
        // 4 bits.
        uint8_t out[5];
        const int n = EncodeCompactCell(c.value, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
    }
}

TEST(Assembler, CompactCellsExpandToTheirValues)
{
    // The values sit on both sides of the points where the length changes, such as 63 and 64, 8191
    // and 8192, or -64 and -65, and at the ends of the 32-bit range.
    const ucell values[] = { 0, 1, 63, 64, 127, 128, 8191, 8192, 0x7FFFFFFF, 0x80000000, ucell(-1), ucell(-64),
                             ucell(-65), ucell(-8192), ucell(-8193), 0x12345678, 0xF0000000, 0x0FFFFFFF };
    std::vector<uint8_t> bytes;
    for (ucell v : values) {
        uint8_t out[5];
        // The encoder runs while the arguments are evaluated, so out is filled before insert
        // copies from it.
        bytes.insert(bytes.end(), out, out + EncodeCompactCell(v, out));
    }
    const size_t compact = bytes.size();
    // Expansion happens in place, so the buffer must first have room for the result: 18 values of
    // 4 bytes, 72 bytes in all. The packed length is saved beforehand because it is no longer the
    // vector's size afterwards.
    bytes.resize(std::max(compact, sizeof values));
    ASSERT_TRUE(ExpandCompactCells(bytes.data(), compact, std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i) {
        ucell v;
        std::memcpy(&v, bytes.data() + 4 * i, 4);
        EXPECT_EQ(v, values[i]) << i;
    }
}

TEST(Assembler, MnemonicTableHasEveryInstructionAndTheDirectives)
{
    EXPECT_EQ(MnemonicCount(), 139);
    // Opcodes start at 1. In the mnemonic table 0 marks a directive that has no opcode, as the
    // check on "case" shows.
    for (int op = 1; op <= OPCODE_COUNT; ++op) {
        const AsmMnemonic* m = FindMnemonic(OPCODE_INFO[op].mnemonic);
        ASSERT_NE(m, nullptr) << OPCODE_INFO[op].mnemonic;
        EXPECT_EQ(m->opcode, op);
        EXPECT_EQ(m->segment, 1);
    }
    // Lookup ignores case. An unknown word gives null, and so does one far longer than a real
    // mnemonic.
    EXPECT_EQ(FindMnemonic("CONST.PRI")->opcode, OP_CONST_PRI);
    EXPECT_EQ(FindMnemonic("dump")->segment, 2);
    EXPECT_EQ(FindMnemonic("stksize")->segment, 0);
    EXPECT_EQ(FindMnemonic("case")->opcode, 0);
    EXPECT_EQ(FindMnemonic("nop"), nullptr);
    EXPECT_EQ(FindMnemonic(std::string(30, 'a')), nullptr);
}

TEST(Assembler, WritesCodeThenDataWithLabelsResolvedInAdvance)
{
    AsmOptions plain;
    plain.compact = false;
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    const char text[] = "CODE\t; 0\n"
                        "\tconst.pri 5\n"
                        "\tdump 1 2\n"
                        "\tjump 7\n" // a label defined further down
                        "l.7\n"
                        "\tretn\n"
                        "DATA\t; 0\n"
                        "dump 0 1 2 3 4 5 6 7 8 9 a b c d e f\n";
    ASSERT_TRUE(Assemble(text, AsmSymbols{}, plain, image, messages));
    // const.pri takes addresses 0 and 4, jump 8 and 12, so label 7 is at 16. The dump between them
    // goes to the data and does not move any code address, although it is written in the code
    // part.
    EXPECT_EQ(CodeCells(image), (std::vector<cell>{ OP_CONST_PRI, 5, OP_JUMP, 16, OP_RETN }));
    const ImageHeader h = HeaderOf(image);
    // Two cells come from the dump inside the code and sixteen from the DATA part, in the order
    // they appear. Operands are read as hexadecimal, so the last one, f, is 15.
    EXPECT_EQ(h.heapOffset - h.dataOffset, 2u * 4 + 64);
    cell data[18];
    std::memcpy(data, image.data() + h.dataOffset, sizeof data);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 2);
    EXPECT_EQ(data[17], 15);
    EXPECT_EQ(h.imageSize, h.heapOffset);
    EXPECT_EQ(h.memorySize, h.heapOffset + 4096 * 4);
    EXPECT_EQ(h.mainEntry, -1);
    EXPECT_EQ(h.flags, 0);
}

TEST(Assembler, HeaderAndTables)
{
    AsmSymbols symbols;
    // The functions are given out of name order to show that publics are written sorted. "main" is
    // not public here, so it sets mainEntry but gets no record.
    symbols.functions = { { "zeta", 0, true }, { "main", 4, false }, { "alpha", 8, true } };
    symbols.natives = { "first_native", "a_native_with_a_long_name" };
    symbols.libraries = { { "unused", 0 }, { "used", 2 } };
    symbols.publicVariables = { { "v", 4 } };
    symbols.tags = { { "Float", 3 } };
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    // A warning is reported in messages but does not make Assemble fail.
    ASSERT_TRUE(Assemble("\tretn\n\tretn\n\tretn\n", symbols, AsmOptions{}, image, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 220);
    EXPECT_TRUE(messages[0].warning);

    const ImageHeader h = HeaderOf(image);
    EXPECT_EQ(h.magic, IMAGE_MAGIC);
    EXPECT_EQ(h.fileVersion, 5);
    EXPECT_EQ(h.machineVersion, 4);
    EXPECT_EQ(h.flags, IMAGE_FLAG_COMPACT);
    EXPECT_EQ(h.imageSize, image.size());
    EXPECT_EQ(h.mainEntry, 4);
    EXPECT_EQ(h.publicCount, 2);
    EXPECT_EQ(h.nativeCount, 2);
    // The library with a use count of 0 is left out.
    EXPECT_EQ(h.libraryCount, 1);
    EXPECT_EQ(h.pubvarCount, 1);
    EXPECT_EQ(h.tagCount, 1);
    // Seven records follow the 64-byte header: two publics, two natives, one library, one public
    // variable and one tag. dataOffset counts three full cells of code even though the image is
    // compact.
    EXPECT_EQ(h.codeOffset, 64u + 7 * 24);
    EXPECT_EQ(h.dataOffset, h.codeOffset + 12);

    auto record = [&](uint32_t offset, int row) {
        NameRecord r;
        std::memcpy(&r, image.data() + offset + row * 24, sizeof r);
        return r;
    };
    EXPECT_STREQ(record(h.publicsOffset, 0).name, "alpha");
    EXPECT_EQ(record(h.publicsOffset, 0).value, 8);
    EXPECT_STREQ(record(h.publicsOffset, 1).name, "zeta");
    // Natives keep the order given, because sysreq.c refers to them by slot. A name field has 20
    // bytes, so 19 characters and the closing zero remain.
    EXPECT_STREQ(record(h.nativesOffset, 1).name, "a_native_with_a_lon");
    EXPECT_EQ(record(h.nativesOffset, 1).value, 0);
    EXPECT_STREQ(record(h.librariesOffset, 0).name, "used");
    EXPECT_EQ(record(h.tagsOffset, 0).value, 3);
}

TEST(Assembler, ReportsUnknownMnemonicsAndUndefinedReferences)
{
    const struct {
        const char* text;
        int number;
        int line;
    } cases[] = {
        { "\tretn\n\tfrobnicate 1\n", 104, 2 }, // unknown instruction
        { "\tjump 3\n", 19, 1 },                // undefined label
        { "\tcall nowhere\n", 17, 1 },          // undefined symbol
        { "\tconst.pri xyz\n", 1, 1 },          // an operand expected
        { "\tconst.pri\n", 1, 1 },
        { "l.1\nl.1\n", 21, 2 },                // defined twice
    };
    for (const auto& c : cases) {
        // Fresh vectors for each text make messages[0] the first message of this case; later
        // messages are not checked.
        std::vector<uint8_t> image;
        std::vector<AsmMessage> messages;
        EXPECT_FALSE(Assemble(c.text, AsmSymbols{}, AsmOptions{}, image, messages)) << c.text;
        ASSERT_FALSE(messages.empty()) << c.text;
        EXPECT_EQ(messages[0].number, c.number) << c.text;
        EXPECT_EQ(messages[0].line, c.line) << c.text;
    }
}

TEST(Assembler, DebugRecordsAreSizedAndSkipped)
{
    // "file" and "symbol" carry their size; the loader steps over them.
    const std::vector<uint8_t> image = scripttest::AssembleOrFail(".public main\n"
                                                                  "\tproc\n"
                                                                  "\tfile 0 abc.psc\n"
                                                                  "\tline 3 0\n"
                                                                  "\tsymbol x 10 1 2\n"
                                                                  "\tsrange 1 4\n"
                                                                  "\tconst.pri 2a\n"
                                                                  "\tretn\n",
                                                                  false);
    const std::vector<cell> cells = CodeCells(image);
    // proc, file(size 12: offset + "abc.psc\0"), line, symbol(size 12: address, class/type, "x\0\0\0")
    ASSERT_GE(cells.size(), 10u);
    // Cell 0 is proc. The file record fills cells 1 to 5 (opcode, size, offset, two cells of
    // name), so line starts at 6 and, with its two operands, puts symbol at 9. The size counts the
    // bytes after the size cell itself.
    EXPECT_EQ(cells[1], OP_FILE);
    EXPECT_EQ(cells[2], 12);
    EXPECT_EQ(cells[6], OP_LINE);
    EXPECT_EQ(cells[9], OP_SYMBOL);
    EXPECT_EQ(cells[10], 12);
    EXPECT_EQ(cells[12], (1 << 8) + 2);
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadImage(machine, image.data(), image.size(), block), ERR_NONE);
    cell result = 0;
    EXPECT_EQ(Execute(machine, &result, ENTRY_MAIN, 0, nullptr), ERR_NONE);
    // 2a is hexadecimal for 42. Getting it back shows that execution also passes over the debug
    // records in front of const.pri.
    EXPECT_EQ(result, 42);
}

} // namespace
