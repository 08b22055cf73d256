// A bounds-checked reading cursor over a scene file image. Every read checks
// the bytes left; the first read past the end marks the cursor failed, and
// from then on reads give zeros and change nothing, so a reader checks
// Failed() once per record. Fits(count, size) tells whether count items of
// size bytes can still follow, before anything is allocated for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zcb {

class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Failed() const { return failed_; }
    bool AtEnd() const { return pos_ >= size_; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    bool Fits(uint64_t count, uint64_t size) const
    {
        return !failed_ && (size == 0 || count <= Remaining() / size);
    }

    bool Bytes(void* out, size_t n)
    {
        if (failed_ || n > Remaining()) {
            failed_ = true;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(uint64_t n)
    {
        if (failed_ || n > Remaining()) {
            failed_ = true;
            return false;
        }
        pos_ += static_cast<size_t>(n);
        return true;
    }
    // count items of size bytes, without overflow.
    bool Skip(uint64_t count, uint64_t size)
    {
        if (!Fits(count, size)) {
            failed_ = true;
            return false;
        }
        return Skip(count * size);
    }
    uint8_t U8() { uint8_t v; Bytes(&v, 1); return v; }
    uint16_t U16() { uint8_t b[2]; Bytes(b, 2); return uint16_t(b[0] | b[1] << 8); }
    uint32_t U32()
    {
        uint8_t b[4];
        Bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    float F32()
    {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void Floats(float* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i) out[i] = F32();
    }
    // A zero-terminated string; a string without its terminator fails.
    std::string String()
    {
        if (failed_) return {};
        const void* end = std::memchr(data_ + pos_, 0, Remaining());
        if (!end) {
            failed_ = true;
            return {};
        }
        size_t length = static_cast<const uint8_t*>(end) - (data_ + pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length + 1;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace zcb
