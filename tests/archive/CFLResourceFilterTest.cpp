#include "archive/CFLFilterChain.h"
#include "archive/CFLFilters.h"
#include "archive/CFLFormat.h"
#include "archive/CFLResourceFilter.h"

#include "archive/ArchiveTestUtil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

Bytes Apply(const CFLResourceFilter* filter, const Bytes& input, bool pack)
{
    std::unique_ptr<uint8_t[]> output;
    uint32_t length = 1234;
    if (pack)
        filter->Pack(input.data(), output, uint32_t(input.size()), length);
    else
        filter->Unpack(input.data(), output, uint32_t(input.size()), length);
    if (!output) {
        EXPECT_EQ(length, 0u);
        return {};
    }
    return Bytes(output.get(), output.get() + length);
}

// A zlib payload as archives store it: u32 length, then the stream, with or
// without its trailing Adler-32 value.
Bytes ZlibPayload(const Bytes& data, bool withAdler, uint32_t declared)
{
    uLongf streamLength = compressBound(uLong(data.size()));
    Bytes payload(4 + streamLength);
    EXPECT_EQ(compress(payload.data() + 4, &streamLength, data.data(), uLong(data.size())), Z_OK);
    payload.resize(4 + streamLength - (withAdler ? 0 : 4));
    CFLWriteU32(payload.data(), declared);
    return payload;
}

Bytes Unpack(const Bytes& payload, uint32_t code, bool* ok = nullptr)
{
    uint32_t length = 99;
    std::unique_ptr<uint8_t[]> out = UnpackBlock(payload.data(), uint32_t(payload.size()), code, &length);
    if (ok)
        *ok = out != nullptr;
    if (!out) {
        EXPECT_EQ(length, 0u);
        return {};
    }
    return Bytes(out.get(), out.get() + length);
}

Bytes Text(size_t n)
{
    Bytes data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = uint8_t("the quick brown fox "[i % 20] + i / 97);
    return data;
}

} // namespace

// Each constructor links at the front; the built-ins are constructed Delta16,
// Delta32, Delta8, None, Zlib.
TEST(CFLResourceFilter, RegistryOrderAndLookup)
{
    std::string order;
    for (const CFLResourceFilter* f = FirstFilter(); f; f = f->next)
        order += std::string(f->name) + " ";
    EXPECT_EQ(order, "ZLIB None Delta8 Delta32 Delta16 ");

    struct Case {
        uint32_t id;
        const char* name;
        const char* description;
    };
    for (const Case& c : {Case{0, "None", "No compression"}, Case{1, "ZLIB", nullptr},
                          Case{0x10000, "Delta8", "8-bit delta encoding"},
                          Case{0x20000, "Delta16", "16-bit delta encoding"},
                          Case{0x30000, "Delta32", "32-bit delta encoding"}}) {
        const CFLResourceFilter* f = FindFilter(c.id);
        ASSERT_NE(f, nullptr) << c.id;
        EXPECT_EQ(f->id, c.id);
        EXPECT_STREQ(f->name, c.name);
        if (c.description) {
            EXPECT_STREQ(f->description, c.description);
        }
    }
    EXPECT_EQ(FindFilter(2), nullptr);
    EXPECT_EQ(FindFilter(0x101), nullptr);
    EXPECT_EQ(FindFilter(0x01000000), nullptr);
}

TEST(CFLRH_None, CopiesBothWays)
{
    const Bytes data = ToBytes("as is");
    EXPECT_EQ(Apply(FindFilter(0), data, true), data);
    EXPECT_EQ(Apply(FindFilter(0), data, false), data);
}

// Pack writes the input length and one complete zlib stream, nothing more.
TEST(CFLRH_Zlib, PackWritesLengthAndStream)
{
    const Bytes data = Text(5000);
    const Bytes packed = Apply(FindFilter(1), data, true);
    ASSERT_GT(packed.size(), 4u);
    EXPECT_EQ(CFLReadU32(packed.data()), data.size());

    Bytes back(data.size());
    z_stream stream{};
    ASSERT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = const_cast<Bytef*>(packed.data() + 4);
    stream.avail_in = uInt(packed.size() - 4);
    stream.next_out = back.data();
    stream.avail_out = uInt(back.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u); // the stream ends exactly at the payload's end
    inflateEnd(&stream);
    EXPECT_EQ(back, data);
    EXPECT_EQ(Apply(FindFilter(1), packed, false), data);

    const Bytes empty = Apply(FindFilter(1), Bytes{}, true);
    EXPECT_EQ(CFLReadU32(empty.data()), 0u);
    EXPECT_EQ(Apply(FindFilter(1), empty, false), Bytes{});
}

TEST(CFLRH_Zlib, UnpackAcceptsStreamsWithAndWithoutAdler)
{
    const Bytes data = Text(3000);
    const Bytes first1000(data.begin(), data.begin() + 1000);
    Bytes shortAdler = ZlibPayload(data, true, 3000);
    shortAdler.resize(shortAdler.size() - 2); // half of the check value kept
    Bytes zeroFilled = data;
    zeroFilled.resize(3500, 0);

    struct Case {
        const char* what;
        Bytes payload;
        Bytes expected;
    };
    const Case cases[] = {
        {"complete stream", ZlibPayload(data, true, 3000), data},
        {"stream without its check value", ZlibPayload(data, false, 3000), data},
        {"stream with part of its check value", shortAdler, data},
        {"more than declared, cut", ZlibPayload(data, true, 1000), first1000},
        {"more than declared without check value, cut", ZlibPayload(data, false, 1000), first1000},
        {"complete and shorter than declared: its own length", ZlibPayload(data, true, 3500), data},
        {"shorter than declared without check value: declared length", ZlibPayload(data, false, 3500), zeroFilled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(FindFilter(1), c.payload, false), c.expected) << c.what;
}

// Damage inside the deflate data: a wrong check value, data that runs on past
// the declared length only because it is damaged, or a stream cut inside its
// data are refused, never handed out as the entry's bytes.
TEST(CFLRH_Zlib, UnpackRefusesDamagedStreams)
{
    const Bytes data = Text(20000);
    const Bytes packed = Apply(FindFilter(1), data, true);
    int refused = 0;
    for (size_t bit = 32; bit < packed.size() * 8; ++bit) {
        Bytes flipped = packed;
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        std::unique_ptr<uint8_t[]> out;
        uint32_t length = 0;
        FindFilter(1)->Unpack(flipped.data(), out, uint32_t(flipped.size()), length);
        if (!out) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(Bytes(out.get(), out.get() + length) == data) << "bit " << bit << " flipped";
    }
    EXPECT_GT(refused, 0);

    Bytes badCheck = ZlibPayload(data, true, 20000);
    badCheck.back() ^= 1;
    Bytes cut = ZlibPayload(data, true, 20000);
    cut.resize(cut.size() / 2);
    Bytes cutAtDeclared = ZlibPayload(data, false, 3000); // would fill 3000 bytes, then stops mid-data
    cutAtDeclared.resize(cutAtDeclared.size() / 2);
    for (const Bytes& payload : {badCheck, cut, cutAtDeclared})
        EXPECT_EQ(Apply(FindFilter(1), payload, false), Bytes{});
}

TEST(CFLRH_Zlib, UnpackRejectsCorruptPayloads)
{
    const Bytes data = Text(3000);
    Bytes badStream = ZlibPayload(data, true, 3000);
    badStream[4] ^= 0xFF; // zlib header
    Bytes badBody = ZlibPayload(data, true, 3000);
    badBody[10] ^= 0x55;
    Bytes badBlockType = ZlibPayload(data, true, 3000);
    badBlockType[6] |= 0x06; // the first block's type becomes the reserved 3
    const Bytes lie = ZlibPayload(data, true, 0xFFFFFFF0u); // 4 GiB from a few hundred bytes

    struct Case {
        const char* what;
        Bytes payload;
    };
    for (const Case& c : {Case{"shorter than the length field", {1, 0, 0}}, Case{"bad zlib header", badStream},
                          Case{"reserved block type", badBlockType}, Case{"absurd declared length", lie}}) {
        EXPECT_EQ(Apply(FindFilter(1), c.payload, false), Bytes{}) << c.what;
    }
    // A flipped bit in the body may still inflate; it must never yield more
    // than the declared length.
    EXPECT_LE(Apply(FindFilter(1), badBody, false).size(), 3000u);
}

TEST(CFLRH_Delta, PacksAndUnpacksWholeUnits)
{
    struct Case {
        uint32_t id;
        Bytes plain;
        Bytes packed;
    };
    const Case cases[] = {
        {0x10000, {10, 13, 13, 7}, {10, 3, 0, 250}},
        {0x10000, {}, {}},
        // Units 0x0001 and 0x0100; byte 4 is copied.
        {0x20000, {0x01, 0x00, 0x00, 0x01, 0x7F}, {0x01, 0x00, 0xFF, 0x00, 0x7F}},
        {0x20000, {0xFF, 0xFF, 0x01, 0x00}, {0xFF, 0xFF, 0x02, 0x00}},
        {0x20000, {0x42}, {0x42}},
        // One unit and three copied bytes.
        {0x30000, {1, 2, 3, 4, 9, 9, 9}, {1, 2, 3, 4, 9, 9, 9}},
        {0x30000, {0, 0, 0, 0x80, 1, 0, 0, 0x80, 0xAA}, {0, 0, 0, 0x80, 1, 0, 0, 0, 0xAA}},
        {0x30000, {5, 6, 7}, {5, 6, 7}},
        {0x30000, {}, {}},
    };
    for (const Case& c : cases) {
        const CFLResourceFilter* f = FindFilter(c.id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Apply(f, c.plain, true), c.packed) << f->name << " pack of " << c.plain.size() << " bytes";
        EXPECT_EQ(Apply(f, c.packed, false), c.plain) << f->name << " unpack of " << c.packed.size() << " bytes";
    }

    std::unique_ptr<uint8_t[]> out;
    uint32_t length = 7;
    FindFilter(0x20000)->Unpack(nullptr, out, 0, length);
    EXPECT_NE(out, nullptr); // empty output is a result, not a failure
    EXPECT_EQ(length, 0u);
}

TEST(UnpackBlock, RunsTheStagesOfTheCode)
{
    const Bytes data = Text(999); // odd length: Delta16 leaves a trailing byte
    const Bytes delta16 = Apply(FindFilter(0x20000), data, true);
    const Bytes delta8 = Apply(FindFilter(0x10000), data, true);

    // 0x20001: zlib, then 16-bit delta.
    EXPECT_EQ(Unpack(ZlibPayload(delta16, false, uint32_t(delta16.size())), 0x20001), data);
    // 0x10000: stored, then 8-bit delta.
    EXPECT_EQ(Unpack(delta8, 0x10000), data);
    // 0x0101: no filter 0x101, so the low byte picks zlib.
    EXPECT_EQ(Unpack(ZlibPayload(data, true, 999), 0x0101), data);
    EXPECT_EQ(Unpack(data, 0), data);

    bool ok = true;
    struct Case {
        uint32_t code;
        const char* what;
    };
    const Bytes zlib = ZlibPayload(data, true, 999);
    for (const Case& c : {Case{0x01000001, "no stage-1 filter"}, Case{0x00000002, "no main filter"},
                          Case{0x00050001, "no stage-3 filter"}, Case{0x00000202, "neither main id"}}) {
        Unpack(zlib, c.code, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
    // A failing main stage fails the chain before the delta runs.
    Unpack(Bytes{1, 2}, 0x20001, &ok);
    EXPECT_FALSE(ok);
}

TEST(PackBlock, IsTheInverseOfUnpackBlock)
{
    const Bytes data = Text(4097);
    for (uint32_t code : {0x0u, 0x1u, 0x10000u, 0x20001u, 0x30001u, 0x0101u}) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> packed = PackBlock(data.data(), uint32_t(data.size()), code, length);
        ASSERT_NE(packed, nullptr) << std::hex << code;
        EXPECT_EQ(Unpack(Bytes(packed.get(), packed.get() + length), code), data) << std::hex << code;
    }
    // Stage 3 is packed first: 0x20001 is zlib over the 16-bit deltas.
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> packed = PackBlock(data.data(), uint32_t(data.size()), 0x20001, length);
    EXPECT_EQ(Unpack(Bytes(packed.get(), packed.get() + length), 1), Apply(FindFilter(0x20000), data, true));

    EXPECT_EQ(PackBlock(data.data(), uint32_t(data.size()), 0x01000001, length), nullptr);
    EXPECT_EQ(length, 0u);
}
