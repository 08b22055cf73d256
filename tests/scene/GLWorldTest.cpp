// A small world rendered by the GL back end: a lit opaque mesh, a translucent
// mesh behind it, and a flare.
#include <gtest/gtest.h>

#include "SceneFixtures.h"

using namespace scenetest;

namespace {

// Renders one scene through a Direct3D 8 device and checks single pixels of the picture. The
// helpers make the device and the nodes; the test describes the scene, loads it into a world,
// draws one frame between BeginScene and EndScene, and copies the back buffer out for comparison.
// Each probed pixel stands for one thing the frame has to get right: lighting, depth, blending,
// the flare or the cleared background.
IDirect3DDevice8* CreateGLDevice()
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) return nullptr;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                      &device);
    // The device keeps its own reference to the object that made it, so this one can go. The
    // pointer that started as null is the caller's only sign of a failed creation.
    d3d->Release();
    return device;
}

zcb::MeshDesc Panel(uint32_t id, const char* name, uint32_t material, float x, float y, float z, float w, float h)
{
    zcb::MeshDesc m = Quad(id, name, {material});
    // The unit quad grows from its corner, not its centre: x = -70 with w = 60 covers -70 to -10.
    m.node.key = TransformKey{{x, y, z}, {0, 0, 0, 1}, {w, h, 1}};
    return m;
}

zcb::MeshDesc Dummy(uint32_t id, float x, float y, float z)
{
    zcb::MeshDesc d;
    d.node.name = "target";
    d.node.id = id;
    d.node.key = KeyAt(x, y, z);
    d.dummy = 1;
    return d;
}

} // namespace

TEST(GLWorld, DrawsLitMeshTranslucentMeshBehindAndFlare)
{
    DevicePtr device(CreateGLDevice());
    ASSERT_NE(device, nullptr) << "no windowless GL device";

    zcb::SceneDesc s;
    zcb::MaterialDesc red = Material(1, "red");
    red.diffuse[1] = red.diffuse[2] = 0.0f;
    // Translucent through its map's alpha: blue texels at alpha 128.
    zcb::TextureDesc glass;
    glass.name = "glass";
    glass.id = 1;
    glass.kind = zcb::kTextureEmbedded;
    glass.width = glass.height = 2;
    glass.alpha = 1;
    for (int i = 0; i < 4; ++i) glass.pixels.insert(glass.pixels.end(), {0, 0, 255, 128});
    s.textures = {glass};
    zcb::MaterialDesc blue = Material(2, "blue");
    blue.maps[zcb::kSlotDiffuse] = 1;
    s.materials = {red, blue, Material(3, "Flare")};
    // Seen from z = -200: red covers screen x 93..291, blue (farther) 227..413.
    s.meshes = {Panel(1, "red", 1, -70, -30, 0, 60, 60), Panel(2, "blue", 2, -40, -30, 50, 80, 60),
                Dummy(3, 0, 0, 0), Dummy(4, 60, 50, 100)};
    zcb::CameraDesc camera = Camera(5, -200.0f);
    camera.node.targetId = 3;
    camera.farPlane = 1000.0f;
    s.cameras = {camera};
    zcb::LightDesc light;
    light.node.id = 6;
    light.node.key = KeyAt(60, 50, 0);
    light.node.targetId = 4;  // shines along +z, onto the panels' fronts
    light.node.properties = "Flare";
    light.directional = 1;
    s.lights = {light};

    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    world.Render(0.0f);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    std::vector<uint8_t> bgra(640 * 480 * 4);
    ASSERT_EQ(device->ReadBackBuffer(bgra.data(), 640 * 4), D3D_OK);
    auto at = [&](int x, int y) {
        const uint8_t* p = &bgra[(size_t(y) * 640 + x) * 4];
        return std::array<int, 3>{p[2], p[1], p[0]};  // r, g, b
    };
    auto near = [](std::array<int, 3> c, int r, int g, int b) {
        return std::abs(c[0] - r) <= 8 && std::abs(c[1] - g) <= 8 && std::abs(c[2] - b) <= 8;
    };
    EXPECT_TRUE(near(at(200, 240), 255, 0, 0)) << "lit red panel";
    EXPECT_TRUE(near(at(260, 240), 255, 0, 0)) << "red panel hides the blue one behind it";
    // Alpha 128 over black leaves about 255 * 128 / 255 = 128 of the blue, and x = 370 lies clear
    // of the red panel.
    EXPECT_TRUE(near(at(370, 240), 0, 0, 128)) << "translucent blue over black";
    // The light at (60, 50, 0) is 200 in front of the camera. With a vertical view of 45 degrees
    // the focal length is 240 / tan(22.5) = 579 pixels, so it lands at 320 + 174 = 494 and 240 -
    // 145 = 95.
    EXPECT_TRUE(near(at(494, 95), 255, 255, 255)) << "flare";
    EXPECT_TRUE(near(at(600, 400), 0, 0, 0)) << "background";
}
