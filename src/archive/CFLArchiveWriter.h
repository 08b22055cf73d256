// Writes CFL3 archives.
//
//   CFLArchiveWriter writer;
//   writer.Add("data/font1.tga", bytes, size, CFL_FILTER_ZLIB);
//   std::vector<uint8_t> image;
//   writer.Finish(image);                       // a stand-alone archive
//   CFLAppendArchive(executable, image.data(), image.size());  // + trailer
//
// Layout: the header, the entry blocks one after another from offset 12 in
// the order added, then the directory (its records in the same order). Each
// entry is packed through the filter chain of its code when added.
#pragma once

#include "archive/CFLFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFLArchiveWriter {
public:
    // Packs `data` with `code` and adds it under `name`. Fails when the code
    // names a missing filter, packing fails, the name is longer than 65535
    // bytes or the archive would outgrow 32-bit offsets.
    bool Add(std::string_view name, const uint8_t* data, uint32_t size, uint32_t code,
             std::string* error = nullptr);

    // Adds an entry whose block is already packed with `code`, as another
    // archive stores it: `payload` holds `length` bytes of the stored block
    // (without its length field) that unpack to `size` bytes. Nothing is
    // checked beyond the name and the archive's size; copying entries this
    // way needs no repacking.
    bool AddPacked(std::string_view name, uint32_t size, uint32_t code, const uint8_t* payload, uint32_t length,
                   std::string* error = nullptr);

    // The archive image: header, blocks, directory packed with
    // `directoryCode`. No trailer; CFLAppendArchive adds one.
    bool Finish(std::vector<uint8_t>& image, uint32_t directoryCode = CFL_FILTER_ZLIB,
                std::string* error = nullptr) const;

    size_t EntryCount() const { return count_; }

private:
    std::vector<uint8_t> blocks_;  // everything after the header, up to the directory
    std::vector<uint8_t> records_; // the unpacked directory
    size_t count_ = 0;
};

// Appends the archive in `archive` (a stand-alone archive, or any file the
// reader opens through its trailer) to `host`, followed by a trailer whose
// archive length covers the archive and the trailer. An existing trailer of
// the archive is not copied. Fails when `archive` does not open as an
// archive or the result would need a length beyond 32 bits.
bool CFLAppendArchive(std::vector<uint8_t>& host, const uint8_t* archive, size_t length,
                      std::string* error = nullptr);
