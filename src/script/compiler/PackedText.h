// Texts stored packed with a pair table, and their expansion.
//
// A packed text is a zero-terminated byte string: a byte below 128 stands
// for itself, a byte b of 128 or more for entry b - 128 of a pair table,
// whose two bytes may again be such codes. The compiler keeps its message
// texts and its peephole rules packed this way; both are written readably in
// the source and packed while the program is compiled:
//
//   constexpr PairTable<3> PAIRS = MakePairTable<3>({ "th", "e ", "the " });
//   constexpr auto HELLO = PackText("the end", PAIRS);
//   char text[64];
//   UnpackText(HELLO.bytes, PAIRS.pairs, text, sizeof text); // "the end"
//
// A pair table is given as the texts its entries stand for, each of which
// splits into two pieces that are single characters or earlier entries
// (a table that breaks this does not compile). Packing takes the longest
// entry that matches at each position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace script::compiler {

// The deepest expansion any pair table may have (pending bytes of UnpackText).
constexpr int PACKED_STACK_DEPTH = 32;

template <size_t N>
struct PairTable {
    static_assert(N <= 128, "a pair table has at most 128 entries");
    std::array<const char*, N> texts{};                    // what each entry stands for
    std::array<uint8_t, N> lengths{};                      // their lengths
    std::array<std::array<uint8_t, 2>, N> pairs{};         // its two codes
};

namespace detail {

constexpr size_t Length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

constexpr bool SameText(const char* a, size_t aLength, const char* b)
{
    for (size_t i = 0; i < aLength; ++i)
        if (b[i] != a[i] || b[i] == 0)
            return false;
    return b[aLength] == 0;
}

// The code standing for the text [s, s + n) among the first `count` entries:
// the character itself for one character, else an entry, else -1.
template <size_t N>
constexpr int CodeOf(const std::array<const char*, N>& texts, size_t count, const char* s, size_t n)
{
    if (n == 1)
        return static_cast<unsigned char>(s[0]) < 128 ? static_cast<unsigned char>(s[0]) : -1;
    for (size_t i = 0; i < count; ++i)
        if (SameText(s, n, texts[i]))
            return int(128 + i);
    return -1;
}

template <size_t N>
constexpr int Depth(const PairTable<N>& table, int code)
{
    if (code < 128)
        return 1;
    const auto& pair = table.pairs[size_t(code - 128)];
    const int left = Depth(table, pair[0]);
    const int right = Depth(table, pair[1]);
    return 1 + (left > right ? left : right);
}

} // namespace detail

template <size_t N>
consteval PairTable<N> MakePairTable(const std::array<const char*, N>& texts)
{
    PairTable<N> table;
    table.texts = texts;
    for (size_t i = 0; i < N; ++i) {
        const char* text = texts[i];
        const size_t length = detail::Length(text);
        if (length < 2 || length > 255)
            throw "a pair table entry is 2 to 255 characters long";
        table.lengths[i] = uint8_t(length);
        bool found = false;
        for (size_t split = 1; split < length && !found; ++split) {
            const int left = detail::CodeOf(texts, i, text, split);
            const int right = detail::CodeOf(texts, i, text + split, length - split);
            if (left >= 0 && right >= 0) {
                table.pairs[i] = { uint8_t(left), uint8_t(right) };
                found = true;
            }
        }
        if (!found)
            throw "a pair table entry does not split into characters and earlier entries";
        if (detail::Depth(table, int(128 + i)) >= PACKED_STACK_DEPTH)
            throw "a pair table entry nests too deeply";
    }
    return table;
}

template <size_t N>
struct PackedText {
    uint8_t bytes[N]{}; // zero-terminated; never longer than the text
};

template <size_t N, size_t P>
consteval PackedText<N> PackText(const char (&text)[N], const PairTable<P>& table)
{
    PackedText<N> packed;
    size_t out = 0;
    for (size_t at = 0; at + 1 < N;) {
        if (static_cast<unsigned char>(text[at]) >= 128)
            throw "packed texts hold 7-bit characters only";
        size_t bestLength = 1;
        int bestCode = text[at];
        for (size_t e = 0; e < P; ++e) {
            const size_t length = table.lengths[e];
            if (length <= bestLength || at + length + 1 > N || table.texts[e][0] != text[at])
                continue;
            const char* entry = table.texts[e];
            bool match = true;
            for (size_t k = 0; k < length && match; ++k)
                match = text[at + k] == entry[k];
            if (match) {
                bestLength = length;
                bestCode = int(128 + e);
            }
        }
        packed.bytes[out++] = uint8_t(bestCode);
        at += bestLength;
    }
    packed.bytes[out] = 0;
    return packed;
}

// Expands `packed` into `out`: at most capacity - 1 characters and a
// terminating zero (nothing when capacity is 0). Returns the length of the
// whole expansion plus 1, so a result above capacity means the text was cut.
size_t UnpackText(const uint8_t* packed, const std::array<uint8_t, 2>* pairs, char* out, size_t capacity);

} // namespace script::compiler
