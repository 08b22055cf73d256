// Helpers shared by the archive tests: scratch folders, file bytes and
// archive images built with the writer.
#pragma once

#include "archive/CFLArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    // Two random numbers in the name keep tests that run at the same time apart.
    ScratchDir()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("cfl-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        // The error_code overload does not throw on a failed removal, which in a destructor would
        // end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Creates missing parent folders and replaces an existing file. It returns void because
// ASSERT_TRUE leaves the function with a plain return.
inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as no bytes, with no test failure.
inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TestEntry {
    std::string name;
    Bytes data;
    // Filter code: 0 stores the data as is, 1 packs it with zlib.
    uint32_t code = 1;
};

// A stand-alone archive image of `entries` in order.
inline Bytes MakeArchive(const std::vector<TestEntry>& entries, uint32_t directoryCode = 1)
{
    CFLArchiveWriter writer;
    // EXPECT rather than ASSERT, since a fatal check cannot be used in a function that returns a
    // value.
    for (const TestEntry& e : entries)
        EXPECT_TRUE(writer.Add(e.name, e.data.data(), uint32_t(e.data.size()), e.code)) << e.name;
    Bytes image;
    EXPECT_TRUE(writer.Finish(image, directoryCode));
    return image;
}
