// Behaviour both device back ends share: the states they start with, what
// the state calls keep, resources in memory, and the calls they refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceTestSupport.h"

namespace {

// Exercises the IDirect3DDevice8 interface against each back end in turn: defaults, set-then-get
// round trips, refused calls, texture and buffer locks, and reference counts. The fixture makes a
// fresh device for every test case, so states and bindings from one case can't reach the next, and
// its two read helpers turn the getters into values that can be compared directly. The
// GLDeviceCreation tests at the end stand apart from the fixture, because they create their own
// devices through Direct3DCreate8 to check creation itself, both immediate and in the background.
class Device : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        device = CreateTestDevice(GetParam());
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the
        // device without checking it again.
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        // TearDown still runs when SetUp has failed, and then the pointer is null.
        if (device)
            device->Release();
    }

    DWORD RenderState(D3DRENDERSTATETYPE which)
    {
        // Starts from a value that no test expects, so a getter that reports success without
        // writing anything still fails the comparison.
        DWORD value = 0xDEADBEEF;
        // EXPECT and not ASSERT, because the fatal macros return without a value and don't compile
        // in a function that returns one.
        EXPECT_EQ(device->GetRenderState(which, &value), D3D_OK);
        return value;
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE which)
    {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(device->GetTextureStageState(stage, which, &value), D3D_OK);
        return value;
    }

    IDirect3DDevice8* device = nullptr;
};

// The defaults the engine relies on where it sets nothing.
TEST_P(Device, StartsWithDirect3DDefaults)
{
    // Every state is held as a DWORD, so the float states are compared by bit pattern through
    // FloatBits and not by converted value.
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderDefaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
        {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
    };
    // A mismatch doesn't stop the loop; the state number in the message tells which entry failed.
    for (const auto& [which, value] : renderDefaults)
        EXPECT_EQ(RenderState(which), value) << "render state " << which;

    // The braces convert the enum constant to DWORD, the type StageState returns, so both sides of
    // the comparison match.
    EXPECT_EQ(StageState(0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    // Only stage 0 starts active. The later stages start disabled, so texturing ends after the
    // first stage until a caller sets more.
    for (DWORD stage = 1; stage < D3DMAXTEXTURESTAGES; ++stage) {
        EXPECT_EQ(StageState(stage, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
        EXPECT_EQ(StageState(stage, D3DTSS_ALPHAOP), DWORD{D3DTOP_DISABLE});
    }
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        // Each stage starts by reading the texture coordinate set of its own number: stage 3 reads
        // set 3.
        EXPECT_EQ(StageState(stage, D3DTSS_TEXCOORDINDEX), stage);
        EXPECT_EQ(StageState(stage, D3DTSS_MAGFILTER), DWORD{D3DTEXF_POINT});
        EXPECT_EQ(StageState(stage, D3DTSS_MINFILTER), DWORD{D3DTEXF_POINT});
        EXPECT_EQ(StageState(stage, D3DTSS_MIPFILTER), DWORD{D3DTEXF_NONE});
        EXPECT_EQ(StageState(stage, D3DTSS_ADDRESSU), DWORD{D3DTADDRESS_WRAP});
        EXPECT_EQ(StageState(stage, D3DTSS_ADDRESSV), DWORD{D3DTADDRESS_WRAP});
    }

    D3DVIEWPORT8 viewport;
    ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
    // No viewport has been set, so this is the size the device starts with.
    EXPECT_EQ(viewport.Width, 640u);
    EXPECT_EQ(viewport.Height, 480u);
}

// States, transforms, material and lights keep what was set; a light
// enabled before it is set is the default white directional light.
TEST_P(Device, KeepsWhatIsSet)
{
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGSTART, FloatBits(12.5f)), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_FOGSTART), FloatBits(12.5f));
    // The default for stage 2 is 2, so reading this flag back shows that the value was stored.
    ASSERT_EQ(device->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL), D3D_OK);
    EXPECT_EQ(StageState(2, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL);

    D3DMATRIX world = Scaling(2, 3, 4), read{};
    // Scaling alone is symmetric and would read back the same if rows and columns were swapped;
    // the translation in _41 makes such a swap visible.
    world._41 = 7;
    ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &read), D3D_OK);
    EXPECT_EQ(std::memcmp(&world, &read, sizeof world), 0);
    // This transform was never set. `read` still holds the world matrix, so the getter must really
    // write the identity for the comparison to pass.
    ASSERT_EQ(device->GetTransform(D3DTS_TEXTURE3, &read), D3D_OK);
    const D3DMATRIX identity = Identity();
    EXPECT_EQ(std::memcmp(&identity, &read, sizeof read), 0);

    // Value-initialised so that the fields not set below are zero and the byte comparison is well
    // defined.
    D3DMATERIAL8 material{}, readMaterial{};
    material.Diffuse = {0.588f, 0.588f, 0.588f, 0.99f};
    material.Power = 12.8f;
    device->SetMaterial(&material);
    device->GetMaterial(&readMaterial);
    EXPECT_EQ(std::memcmp(&material, &readMaterial, sizeof material), 0);

    D3DLIGHT8 light{}, readLight{};
    light.Type = D3DLIGHT_SPOT;
    light.Range = 1.8165902e19f;
    light.Theta = 0.5f;
    // Index 5 is used with no lights set at 0 to 4: light indices need not be contiguous.
    ASSERT_EQ(device->SetLight(5, &light), D3D_OK);
    ASSERT_EQ(device->LightEnable(5, TRUE), D3D_OK);
    ASSERT_EQ(device->GetLight(5, &readLight), D3D_OK);
    EXPECT_EQ(std::memcmp(&light, &readLight, sizeof light), 0);
    // Starts FALSE so that the check passes only if the getter writes it.
    BOOL enabled = FALSE;
    device->GetLightEnable(5, &enabled);
    EXPECT_TRUE(enabled);

    ASSERT_EQ(device->LightEnable(9, TRUE), D3D_OK);
    // readLight still holds the spot light from index 5, so these checks also show that the getter
    // replaced it.
    ASSERT_EQ(device->GetLight(9, &readLight), D3D_OK);
    EXPECT_EQ(readLight.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(readLight.Direction.z, 1.0f);
    EXPECT_EQ(readLight.Diffuse.r, 1.0f);
}

// Calls Direct3D refuses.
TEST_P(Device, RefusesInvalidCalls)
{
    D3DLIGHT8 light{};  // Type 0 is no light type
    EXPECT_EQ(device->SetLight(0, &light), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(5000), 1), D3DERR_INVALIDCALL);
    // Stages run from 0 to D3DMAXTEXTURESTAGES - 1, so this is the first index past the end.
    EXPECT_EQ(device->SetTextureStageState(D3DMAXTEXTURESTAGES, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    // Both arguments are invalid: 1 names no transform state, and the matrix is null.
    EXPECT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), nullptr), D3DERR_INVALIDCALL);
    // No scene has been opened yet, so there is none to end.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShader(0), D3DERR_INVALIDCALL);

    const ScreenVertex vertices[3] = {};
    // The vertex format must be accepted first; otherwise the draw below could be refused for
    // lacking one and not for lacking a scene.
    ASSERT_EQ(device->SetVertexShader(0x144), D3D_OK);
    // Drawing needs a scene.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Scenes don't nest. The refused call leaves the first scene open, which the draws below
    // depend on.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    // A stride shorter than the vertex format, no stream, a range past the buffer.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 20), D3DERR_INVALIDCALL);
    // No vertex buffer is bound yet, so even the first triangle has no source.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // Room for exactly three vertices, numbers 0 to 2, which the range checks below rely on.
    ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(ScreenVertex), 0, 0x144, D3DPOOL_MANAGED, &buffer), D3D_OK);
    device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    // One triangle from vertex 1 needs vertices 1 to 3, and 3 is past the end. The next call draws
    // the same buffer from vertex 0 and fits.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // Indices naming vertices past the stream.
    IDirect3DIndexBuffer8* indices = nullptr;
    // Six bytes hold three 16-bit indices, enough for one triangle.
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    BYTE* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    const WORD outOfRange[3] = {0, 1, 3};
    std::memcpy(data, outOfRange, sizeof outOfRange);
    indices->Unlock();
    device->SetIndices(indices, 0);
    // The call declares four vertices, 0 to 3, and index 3 uses the last of them, but the stream
    // holds only three.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1), D3DERR_INVALIDCALL);
    const WORD upIndices[3] = {0, 1, 5};
    // Here the declared range is three vertices, 0 to 2, and index 5 lies outside it.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, upIndices, D3DFMT_INDEX16, vertices,
                                             sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    // The refused draws must not have closed or broken the scene.
    EXPECT_EQ(device->EndScene(), D3D_OK);
    indices->Release();
    buffer->Release();
}

// Textures keep every mip level in memory: sizes halve down to 1, the
// texel layout is B, G, R, A, and a sub-rectangle lock points into the level.
TEST_P(Device, TextureLevelsAndLocks)
{
    IDirect3DTexture8* texture = nullptr;
    // A level count of 0 asks for the full mip chain, here four levels.
    ASSERT_EQ(device->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    // Each side halves separately and stops at 1, so the height stays at 1 while the width goes on
    // from 4 to 1.
    const UINT sizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 4; ++level) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    }
    D3DSURFACE_DESC desc;
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked;
    // Right and bottom are exclusive: this covers columns 2 and 3 of row 1.
    const RECT rect{2, 1, 4, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    // The pitch is that of the whole level, 8 texels of 4 bytes, not of the locked 2-texel
    // rectangle.
    EXPECT_EQ(locked.Pitch, 32);
    *static_cast<uint32_t*>(locked.pBits) = 0x11223344;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Each successful lock allows one unlock. The refused second lock added none.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    // The same level through its surface.
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Row 1, column 2 is at byte 1 * 32 + 2 * 4 = 40, the texel written above through the
    // sub-rectangle.
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits) + 1 * locked.Pitch + 2 * 4;
    // 0x11223344 is stored low byte first, so blue 0x44 comes first and alpha 0x11 last.
    EXPECT_EQ(texel[0], 0x44);
    EXPECT_EQ(texel[1], 0x33);
    EXPECT_EQ(texel[2], 0x22);
    EXPECT_EQ(texel[3], 0x11);
    surface->UnlockRect();
    // The surface keeps the texture alive.
    texture->Release();
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 8u);
    surface->Release();

    // The right edge of 9 passes the 8-texel width, while the left edge is still inside.
    const RECT outside{6, 0, 9, 1};
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();
    EXPECT_EQ(device->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    // A depth format can't be used for a texture here, although the size is valid.
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
}

// Buffers lock as a whole (size 0) or in part, and refuse ranges past
// their end.
TEST_P(Device, BufferLocks)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(1792, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0x144, D3DPOOL_DEFAULT, &buffer),
              D3D_OK);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 1792u);
    EXPECT_EQ(desc.FVF, 0x144u);
    BYTE* whole = nullptr;
    BYTE* part = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Offset and size are in bytes.
    ASSERT_EQ(buffer->Lock(28, 28, &part, 0), D3D_OK);
    // `whole` is used only for its address after the unlock. The check requires the buffer's
    // memory to stay in place between the two locks.
    EXPECT_EQ(part, whole + 28);
    buffer->Unlock();
    // 1700 + 100 = 1800, which is 8 bytes past the end of 1792.
    EXPECT_EQ(buffer->Lock(1700, 100, &part, 0), D3DERR_INVALIDCALL);
    // A refused lock leaves nothing locked, so there is nothing to unlock.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    buffer->Release();

    IDirect3DIndexBuffer8* indices = nullptr;
    // A colour format is no index format; the size of 12 is not the reason for the refusal.
    EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0x144, D3DPOOL_MANAGED, &buffer), D3DERR_INVALIDCALL);
}

// Bound objects are referenced by the device; getters add a reference.
TEST_P(Device, BindingsHoldReferences)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(device->SetTexture(1, texture), D3D_OK);
    // AddRef returns the new count, which is how the test sees the references.
    EXPECT_EQ(texture->AddRef(), 3u);  // caller, device, this call
    texture->Release();
    IDirect3DBaseTexture8* bound = nullptr;
    ASSERT_EQ(device->GetTexture(1, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    // Gives back the reference GetTexture added; without this the count below would be 2.
    bound->Release();
    EXPECT_EQ(texture->Release(), 1u);  // the device's
    // Unbinding drops the last reference, so `texture` must not be used from here on.
    ASSERT_EQ(device->SetTexture(1, nullptr), D3D_OK);
    // `bound` still holds the old pointer, so null shows that the getter wrote it.
    ASSERT_EQ(device->GetTexture(1, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

// Runs every TEST_P above once per back end and ends each test's name with the back end's name, so
// a failure shows which one it came from.
INSTANTIATE_TEST_SUITE_P(Backends, Device, ::testing::Values(Backend::GL, Backend::Recording),
                         [](const auto& info) { return BackendName(info.param); });

// Device creation honours the depth format asked for and refuses what it
// cannot make, so the caller can retry with D16.
TEST(GLDeviceCreation, DepthFormatsAndFailures)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);

    // Zeroed, so the back buffer size starts at 0 x 0 and the window is null.
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.EnableAutoDepthStencil = TRUE;
    for (D3DFORMAT depth : {D3DFMT_D32, D3DFMT_D16, D3DFMT_D24S8}) {
        params.AutoDepthStencilFormat = depth;
        IDirect3DDevice8* device = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
                  D3D_OK)
            << "depth format " << depth;
        // Size 0 x 0 without a window is the logical 640 x 480.
        EXPECT_EQ(params.BackBufferWidth, 640u);
        EXPECT_EQ(params.BackBufferHeight, 480u);
        // The EXPECT above doesn't stop the loop, so a failed creation can arrive here with a null
        // device.
        if (device)
            device->Release();
        // CreateDevice wrote the chosen size into params. It is cleared so that the next format
        // also starts from 0 x 0.
        params.BackBufferWidth = params.BackBufferHeight = 0;
    }
    IDirect3DDevice8* device = nullptr;
    // A colour format can't serve as the depth buffer, so creation fails at once and leaves the
    // device pointer null.
    params.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, nullptr, &device), D3DERR_INVALIDCALL);
    d3d->Release();
}

// A device made in the background takes textures before it is up and draws
// them once it is; one that cannot come up says so when waited
// for and refuses to draw; one released unwaited for is simply gone.
TEST(GLDeviceCreation, InTheBackground)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    // The frame is smaller than the logical 640 x 480, so one pixel covers 40 x 60 logical units
    // and the quad's edge at x = 320 falls at pixel 8.
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 8;
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D32;
    const DWORD background = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_BACKGROUND;

    IDirect3DDevice8* device = nullptr;
    // Success here means only that creation has begun; whether the device comes up is learned from
    // WaitUntilReady.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, background, &params, &device), D3D_OK);
    ASSERT_NE(device, nullptr);
    // The texture and the vertex buffer are made and filled before the wait, so the draw below
    // shows that their contents reach the finished device.
    IDirect3DTexture8* texture = MakeTexture2x2(device, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    ASSERT_NE(texture, nullptr);
    // The left half of the logical 640 x 480 frame.
    const ScreenVertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {320, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {0, 480, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {320, 480, 0, 1, 0xFFFFFFFF, 1, 1}};
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, 0x144, D3DPOOL_MANAGED, &buffer), D3D_OK);
    BYTE* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, quad, sizeof quad);
    buffer->Unlock();

    ASSERT_EQ(device->WaitUntilReady(), D3D_OK);
    // Waiting again is allowed and gives the same result.
    EXPECT_EQ(device->WaitUntilReady(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    device->BeginScene();
    // With culling off, the winding of the strip's triangles doesn't matter.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, texture);
    device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    device->SetVertexShader(0x144);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    const Frame frame = ReadFrame(device);
    ASSERT_EQ(frame.width, 16u);
    // Pixel 3 is left of the edge at 8 and shows the red texture, unchanged by the white vertices;
    // pixel 12 is right of it and keeps the blue of the clear.
    EXPECT_EQ(frame.At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(frame.At(12, 3), 0xFF0000FFu);
    texture->Release();
    buffer->Release();
    device->Release();

    // A depth format no device takes: the failure comes with the wait.
    params.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
    device = nullptr;
    // The same format makes an immediate CreateDevice return the error itself. In the background
    // the call succeeds and hands out a device.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, background, &params, &device), D3D_OK);
    ASSERT_NE(device, nullptr);
    // Resources can still be created on a device that will not come up.
    texture = MakeTexture2x2(device, 0, 0, 0, 0);
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(device->WaitUntilReady(), D3DERR_NOTAVAILABLE);
    // The failure is kept: a second wait reports it again.
    EXPECT_EQ(device->WaitUntilReady(), D3DERR_NOTAVAILABLE);
    // Any failure code will do; what matters is that the clear is refused.
    EXPECT_NE(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    // The null check above is not fatal, so the pointer is tested before its release.
    if (texture)
        texture->Release();
    device->Release();

    params.AutoDepthStencilFormat = D3DFMT_D16;
    device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, background, &params, &device), D3D_OK);
    // Released with no wait, possibly while creation is still under way; a usable depth format is
    // set first, so this isn't the failure case again.
    device->Release();
    d3d->Release();
}

}  // namespace
