// File-like reading over one fetched archive entry, for the sound library's
// file callbacks and the image reader. The handle owns the entry's bytes.
//
//   MemoryFile* f = MemoryFileOpen(archive, "data/music.mp3");
//   MemoryFileRead(buffer, 1, 4096, f);
//   MemoryFileSeek(f, -10, 2);          // 10 bytes before the end
//   MemoryFileClose(f);
//
// Every operation accepts a null handle and then does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class CFLArchive;

struct MemoryFile {
    std::unique_ptr<uint8_t[]> data;
    int32_t position = 0;
    uint32_t size = 0;
};

// A new handle at position 0, or null when the name is not in the index, the
// fetch fails or the entry is larger than a 32-bit position can address.
MemoryFile* MemoryFileOpen(const CFLArchive& archive, std::string_view name);

// Copies element size x count bytes, cut to the bytes left, and advances the
// position by the bytes copied. Returns the number of whole elements copied
// (a trailing partial element moves the position but is not counted); 0 for
// a null handle.
size_t MemoryFileRead(void* destination, size_t elementSize, size_t count, MemoryFile* file);

// Origin 0: position = offset; 1: position + offset; 2: size + offset; any
// other origin keeps the position. The result is clamped to 0..size.
// Returns 0, or 1 for a null handle.
int MemoryFileSeek(MemoryFile* file, int32_t offset, int origin);

// The position, or -1 for a null handle.
int32_t MemoryFileTell(const MemoryFile* file);

// Frees the handle and its bytes; 0, or -1 for a null handle.
int MemoryFileClose(MemoryFile* file);
