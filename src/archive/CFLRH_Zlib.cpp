#include "archive/CFLFilters.h"
#include "archive/CFLFormat.h"

#include <cstring>
#if HALOPARVI_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#include <new>
#include <zlib.h>

namespace {

// A whole stream that ends with its right check value and inflates to at most
// `capacity` bytes: the fast inflater decodes it in one call. Anything else
// (a stream cut short, damaged, or longer than declared) is left to zlib,
// whose partial results the filter needs. False when it did not decode.
// Builds without libdeflate (the web page) leave every stream to zlib.
bool InflateWhole(const uint8_t* stream, uint32_t length, uint8_t* out, uint32_t capacity, uint64_t& produced)
{
#if !HALOPARVI_HAVE_LIBDEFLATE
    return false;
#else
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (!decompressor)
        return false;
    size_t actual = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, stream, length, out, capacity, &actual);
    libdeflate_free_decompressor(decompressor);
    if (result != LIBDEFLATE_SUCCESS)
        return false;
    produced = actual;
    return true;
#endif
}

// True when `stream`, which has used all its input, stopped only for want of
// its Adler-32 check value: the value zlib has computed for the output so far
// (or its last 3, 2 or 1 bytes, for a stream that kept the first ones) then
// completes the stream. A stream cut inside its compressed data does not
// complete this way.
bool EndsAtCheckValue(z_stream& stream)
{
    const uint32_t adler = uint32_t(stream.adler);
    const Bytef check[4] = {Bytef(adler >> 24), Bytef(adler >> 16), Bytef(adler >> 8), Bytef(adler)};
    Bytef sink[1];
    for (uInt missing = 4; missing >= 1; --missing) {
        z_stream trial{};
        if (inflateCopy(&trial, &stream) != Z_OK)
            return false;
        trial.next_in = const_cast<Bytef*>(check + 4 - missing);
        trial.avail_in = missing;
        trial.next_out = sink;
        trial.avail_out = sizeof sink;
        const int result = inflate(&trial, Z_FINISH);
        inflateEnd(&trial);
        if (result == Z_STREAM_END)
            return true;
    }
    return false;
}

} // namespace

CFLRH_Zlib::CFLRH_Zlib()
    : CFLResourceFilter(CFL_FILTER_ZLIB, "ZLIB", "zlib deflate compression by Jean-loup Gailly and Mark Adler")
{
}

void CFLRH_Zlib::Pack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                      uint32_t inputLength, uint32_t& outputLength) const
{
    output.reset();
    outputLength = 0;
    // Room for the stream: 12 bytes plus 1% of the input, the product taken in
    // single precision and truncated.
    const uint64_t capacity = 12 + uint64_t(float(inputLength) * 1.01f);
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[CFL_ZLIB_LENGTH_SIZE + capacity]);
    if (!packed)
        return;
    uLongf streamLength = uLongf(capacity);
    if (compress(packed.get() + CFL_ZLIB_LENGTH_SIZE, &streamLength, input, inputLength) != Z_OK)
        return;
    CFLWriteU32(packed.get(), inputLength);
    output = std::move(packed);
    outputLength = uint32_t(CFL_ZLIB_LENGTH_SIZE + streamLength);
}

void CFLRH_Zlib::Unpack(const uint8_t* input, std::unique_ptr<uint8_t[]>& output,
                        uint32_t inputLength, uint32_t& outputLength) const
{
    output.reset();
    outputLength = 0;
    if (inputLength < CFL_ZLIB_LENGTH_SIZE)
        return;
    const uint32_t unpacked = CFLReadU32(input);
    const uint32_t streamLength = inputLength - CFL_ZLIB_LENGTH_SIZE;
    // The declared length is outside input: never allocate more than the
    // stream could possibly inflate to.
    if (unpacked > uint64_t(streamLength) * CFL_DEFLATE_MAX_RATIO + CFL_DEFLATE_SLACK)
        return;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[unpacked]);
    if (!buffer)
        return;

    uint64_t whole = 0;
    if (InflateWhole(input + CFL_ZLIB_LENGTH_SIZE, streamLength, buffer.get(), unpacked, whole)) {
        outputLength = uint32_t(whole);
        output = std::move(buffer);
        return;
    }

    // Inflate the whole stream. Output past the declared length goes to a
    // scratch block and is dropped, but the stream is still read to its end:
    // its final block and check value are what tell a complete stream from a
    // damaged one.
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input + CFL_ZLIB_LENGTH_SIZE);
    stream.avail_in = streamLength;
    stream.next_out = buffer.get();
    stream.avail_out = unpacked;
    if (inflateInit(&stream) != Z_OK)
        return;
    Bytef scratch[4096];
    int result = Z_OK;
    for (;;) {
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
            break;
        if (stream.avail_out == 0) {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
        } else if (stream.avail_in == 0) {
            break; // the input ended before the stream did
        } else if (result == Z_BUF_ERROR) {
            break; // no progress possible: cannot happen with room on both sides
        }
    }
    bool complete = result == Z_STREAM_END;
    bool lacksCheck = !complete && (result == Z_OK || result == Z_BUF_ERROR) && stream.avail_in == 0 &&
                      EndsAtCheckValue(stream);
    const uint64_t produced = stream.total_out;
    inflateEnd(&stream);

    if (complete) {
        outputLength = uint32_t(produced < unpacked ? produced : unpacked);
    } else if (lacksCheck) {
        // Archives store their streams without the check value (or with only
        // part of it): the result is the declared length, zeros after the
        // last inflated byte.
        if (produced < unpacked)
            std::memset(buffer.get() + produced, 0, unpacked - produced);
        outputLength = unpacked;
    } else {
        return; // damaged: a data error, a wrong check value, or cut inside its data
    }
    output = std::move(buffer);
}
