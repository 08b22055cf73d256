#include "archive/CFLFilters.h"
#include "archive/CFLFormat.h"

#include <cstring>
#include <new>
#include <zlib.h>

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

    // One inflate call with the whole stream and the whole destination, as
    // zlib's one-call uncompress does, but keeping inflate's own result: a
    // full destination or an early end of input both report Z_BUF_ERROR.
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input + CFL_ZLIB_LENGTH_SIZE);
    stream.avail_in = streamLength;
    stream.next_out = buffer.get();
    stream.avail_out = unpacked;
    if (inflateInit(&stream) != Z_OK)
        return;
    const int result = inflate(&stream, Z_FINISH);
    const uint32_t produced = uint32_t(stream.total_out);
    inflateEnd(&stream);

    if (result == Z_STREAM_END) {
        outputLength = produced;
    } else if (result == Z_BUF_ERROR) {
        // Stored streams usually lack the Adler-32 value, so a complete
        // entry ends here too; a stream cut short leaves zeros behind it.
        std::memset(buffer.get() + produced, 0, unpacked - produced);
        outputLength = unpacked;
    } else {
        return;
    }
    output = std::move(buffer);
}
