// Runs the content generator and checks the pictures and font strips it
// writes: every entry present, of its format and size, the strips readable
// by the font builder, and the whole output the same on every run.
#include "overlay/TgaReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh directory under the test's temporary folder with the generator's
// output in it; removed again at the end of the test. The process id keeps
// test runs of other build trees on the same machine out of it.
class Generated {
public:
    explicit Generated(const char* name)
        : root_(fs::path(testing::TempDir()) / (std::string(name) + "-" + std::to_string(getpid())))
    {
        fs::remove_all(root_);
        status_ = std::system((std::string("\"") + CONTENT_TOOL + "\" \"" + root_.string() + "\"").c_str());
    }
    ~Generated() { fs::remove_all(root_); }
    int Status() const { return status_; }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
    int status_;
};

struct JpegInfo {
    bool ok = false;
    int width = 0, height = 0, components = 0;
};

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

JpegInfo ReadJpegHeader(const Bytes& file)
{
    JpegInfo info;
    jpeg_decompress_struct d{};
    JpegError error{};
    d.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->back, 1); };
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&d);
        return JpegInfo{};
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
    if (jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK) {
        info = {true, int(d.image_width), int(d.image_height), d.num_components};
    }
    jpeg_destroy_decompress(&d);
    return info;
}

overlay::TgaImage ReadTgaFile(const fs::path& path)
{
    const Bytes file = ReadFile(path);
    overlay::TgaImage image;
    overlay::ReadTga(file.data(), file.size(), image);
    return image;
}

// Sprites and the emblem are drawn with their alpha: clear at the corners,
// with both see-through and solid parts inside.
void CheckAlphaPicture(const overlay::TgaImage& image)
{
    ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
    auto alpha = [&](int x, int y) { return image.pixels[(size_t(y) * image.width + x) * 4 + 3]; };
    const int last = image.width - 1;
    EXPECT_EQ(alpha(0, 0) | alpha(last, 0) | alpha(0, last) | alpha(last, last), 0);
    int solid = 0, clear = 0;
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        solid += image.pixels[i] > 200;
        clear += image.pixels[i] == 0;
    }
    EXPECT_GT(solid, 20);
    EXPECT_GT(clear, image.width * image.height / 8);
}

// The font builder keys on the top-left pixel's blue byte: clear pixels must
// be exactly the key, every visible pixel must differ from it, and every cell
// must hold a glyph box. `advance`, when not 0, is every box's width.
void CheckFontStrip(const overlay::TgaImage& image, int advance)
{
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 94 * 32);
    const uint8_t key = image.pixels[0];
    EXPECT_EQ(image.pixels[3], 0) << "the key pixel is clear";
    for (int cell = 0; cell < 94; ++cell) {
        SCOPED_TRACE(std::string("glyph ") + char('!' + cell));
        int minX = 32, maxX = -1, minY = 32, maxY = -1;
        bool visibleKeyed = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = &image.pixels[((size_t(cell) * 32 + y) * 32 + x) * 4];
                const bool glyph = p[0] != key;
                visibleKeyed |= !glyph && p[3] != 0;
                if (glyph) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        EXPECT_FALSE(visibleKeyed);
        ASSERT_GE(maxX, 0) << "empty cell";
        EXPECT_GT(maxX - minX, 0);
        EXPECT_GT(maxY - minY, 0);
        if (advance != 0) {
            EXPECT_EQ(maxX - minX, advance);
        }
    }
}

// Every picture and font strip the show loads, in its format and size, and
// readable the way its loader reads it.
TEST(Content, WritesEveryPictureInItsFormatAndSize)
{
    const Generated out("content_run");
    ASSERT_EQ(out.Status(), 0);
    struct Expected {
        const char* name;
        bool tga;
        int width, height;
    };
    const Expected expected[] = {
        {"data/white.tga", true, 8, 8},
        {"data/kvarno-tessu.jpg", false, 512, 512},
        {"data/kvarno-logo.jpg", false, 512, 512},
        {"data/logokloentti1.tga", true, 128, 128},
        {"data/logokloentti2.tga", true, 128, 128},
        {"data/tahtain.tga", true, 256, 256},
        {"data/kasi0.jpg", false, 512, 512},
        {"data/kasi1.jpg", false, 512, 512},
        {"data/gsod.jpg", false, 256, 256},
        {"data/font1.tga", true, 32, 3008},
        {"data/font2.tga", true, 32, 3008},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const fs::path path = out.Root() / e.name;
        ASSERT_TRUE(fs::exists(path));
        if (e.tga) {
            const overlay::TgaImage image = ReadTgaFile(path);
            EXPECT_EQ(image.width, e.width);
            EXPECT_EQ(image.height, e.height);
            EXPECT_EQ(image.bytesPerPixel, 4);
            EXPECT_EQ(fs::file_size(path), 18u + size_t(e.width) * e.height * 4);
        } else {
            const JpegInfo info = ReadJpegHeader(ReadFile(path));
            EXPECT_TRUE(info.ok);
            EXPECT_EQ(info.width, e.width);
            EXPECT_EQ(info.height, e.height);
            EXPECT_EQ(info.components, 3);
        }
    }

    EXPECT_EQ(ReadTgaFile(out.Root() / "data/white.tga").pixels, Bytes(8 * 8 * 4, 255));
    for (const char* name : {"data/logokloentti1.tga", "data/logokloentti2.tga", "data/tahtain.tga"}) {
        SCOPED_TRACE(name);
        CheckAlphaPicture(ReadTgaFile(out.Root() / name));
    }
    {
        SCOPED_TRACE("font1");
        CheckFontStrip(ReadTgaFile(out.Root() / "data/font1.tga"), 0);
    }
    {
        SCOPED_TRACE("font2: advances by half a cell, as a space does");
        CheckFontStrip(ReadTgaFile(out.Root() / "data/font2.tga"), 16);
    }
}

// No clock or random seed goes into the content: a second run writes the
// same bytes.
TEST(Content, SecondRunWritesTheSameBytes)
{
    const Generated first("content_first"), second("content_second");
    ASSERT_EQ(first.Status(), 0);
    ASSERT_EQ(second.Status(), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(first.Root())) {
        if (!entry.is_regular_file()) continue;
        const fs::path other = second.Root() / fs::relative(entry.path(), first.Root());
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(other)) << other;
        ++compared;
    }
    EXPECT_GE(compared, 11);
}

} // namespace
