// Font batching: the show's greeting line drawn with DrawString (batches of
// at most 64 vertices in one dynamic buffer, a lock with discard per batch,
// the permuter moving every glyph) beside the same glyph quads drawn from a
// prepared array in one call. Both run on the windowless GL device at a
// glyph size of 2 pixels, so the figures are the CPU and driver cost of the
// batching, not the fill. DrawString's time per glyph should stay within a
// small factor of the single prepared draw.
#include <benchmark/benchmark.h>

#include "overlay/BitmapFont.h"
#include "overlay/ShowTexts.h"
#include "overlay/TextPermuters.h"
#include "overlay/TgaReader.h"
#include "platform/d3d/D3D8.h"
#include "platform/os/Heap.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr float kGlyphSize = 2.0f;

IDirect3DDevice8* Device()
{
    static IDirect3DDevice8* device = [] {
        IDirect3DDevice8* created = nullptr;
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D16;
        if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &created)))
            std::fprintf(stderr, "no windowless GL device\n");
        return created;
    }();
    return device;
}

// A strip of 94 cells of 32 x 32, each glyph a block whose width varies
// with the character, on a transparent key.
overlay::TgaImage Strip()
{
    overlay::TgaImage strip;
    strip.width = 32;
    strip.height = 32 * 94;
    strip.bitsPerPixel = 32;
    strip.bytesPerPixel = 4;
    strip.pixels.assign(static_cast<size_t>(strip.width) * strip.height * 4, 0);
    for (int cell = 0; cell < 94; ++cell) {
        const int width = 10 + cell % 16;
        for (int y = 4; y < 28; ++y)
            for (int x = 2; x < 2 + width; ++x)
                std::memset(&strip.pixels[((cell * 32 + y) * 32 + x) * 4], 0xFF, 4);
    }
    return strip;
}

overlay::BitmapFont& Font()
{
    static overlay::BitmapFont font;
    static overlay::GreetPermuter permuter;
    static bool built = false;
    if (!built) {
        font.Build(Device(), Strip());
        font.SetPermuter(&permuter);
        built = true;
    }
    return font;
}

void DrawStringGreetingLine(benchmark::State& state)
{
    IDirect3DDevice8* device = Device();
    overlay::BitmapFont& font = Font();
    size_t glyphs = 0;
    for (const char* c = overlay::GreetingLine; *c; ++c)
        glyphs += *c != ' ';
    for (auto _ : state) {
        device->BeginScene();
        font.DrawString(0.0f, 100.0f, kGlyphSize, overlay::GreetingLine);
        device->EndScene();
    }
    state.counters["time_per_glyph"] = benchmark::Counter(static_cast<double>(glyphs) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DrawStringGreetingLine)->Unit(benchmark::kMicrosecond);

// The reference: the same number of glyph quads, prepared once as a
// triangle list and drawn with one call.
void PreparedQuadsOneDraw(benchmark::State& state)
{
    IDirect3DDevice8* device = Device();
    overlay::BitmapFont& font = Font();
    size_t glyphs = 0;
    for (const char* c = overlay::GreetingLine; *c; ++c)
        glyphs += *c != ' ';
    std::vector<overlay::FontVertex> vertices;
    for (size_t i = 0; i < glyphs; ++i) {
        const float x = i * kGlyphSize, y = 100.0f;
        const overlay::FontVertex a{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, b{x + kGlyphSize, y, 0, 1, 0xFFFFFFFF, 1, 0},
            c{x, y + kGlyphSize, 0, 1, 0xFFFFFFFF, 0, 1}, d{x + kGlyphSize, y + kGlyphSize, 0, 1, 0xFFFFFFFF, 1, 1};
        vertices.insert(vertices.end(), {a, b, c, b, d, c});
    }
    device->SetTexture(0, font.Page(0));
    device->SetVertexShader(overlay::kFontVertexFormat);
    for (auto _ : state) {
        device->BeginScene();
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(glyphs * 2), vertices.data(),
                                sizeof(overlay::FontVertex));
        device->EndScene();
    }
    state.counters["time_per_glyph"] = benchmark::Counter(static_cast<double>(glyphs) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PreparedQuadsOneDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // As the player keeps it: the rasteriser's working memory stays in the
    // process between frames.
    os::KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
