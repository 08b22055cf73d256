/*
 * Supplies the device tests with a device, frames read back from it, hand-built matrices and a
 * small texture. A test gets its device from CreateTestDevice, draws, then calls ReadFrame and
 * inspects single pixels through Frame::At. Failures come back as null pointers or an empty pixel
 * vector instead of assertions, so callers check before use. Devices and textures are handed over
 * with a reference the caller must release.
 */
#include "DeviceTestSupport.h"

#include <cmath>
#include <cstring>

std::string BackendName(Backend backend) { return backend == Backend::GL ? "GL" : "Recording"; }

IDirect3DDevice8* CreateTestDevice(Backend backend, UINT width, UINT height)
{
    if (backend == Backend::Recording)
        return CreateRecordingDevice(width, height);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        return nullptr;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D32;
    IDirect3DDevice8* device = nullptr;
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                      &device);
    d3d->Release();
    return device;
}

D3DCOLOR Frame::At(UINT x, UINT y) const
{
    // Rows are tightly packed at 4 bytes a pixel: at width 640, (3, 2) starts at byte (2 * 640 +
    // 3) * 4 = 5132. Coordinates are not checked.
    const uint8_t* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
    return D3DCOLOR_ARGB(p[3], p[2], p[1], p[0]);
}

Frame ReadFrame(IDirect3DDevice8* device)
{
    Frame frame;
    device->GetOutputSize(&frame.width, &frame.height);
    frame.bgra.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
    // Width and height survive a failed read, so an empty bgra is the sign of failure.
    if (FAILED(device->ReadBackBuffer(frame.bgra.data(), frame.width * 4)))
        frame.bgra.clear();
    return frame;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Scaling(float x, float y, float z)
{
    D3DMATRIX m = Identity();
    m._11 = x;
    m._22 = y;
    m._33 = z;
    return m;
}

D3DMATRIX Perspective(float fovy, float aspect, float zn, float zf)
{
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    D3DMATRIX m{};
    m._11 = ys / aspect;
    m._22 = ys;
    // Maps depth zn to 0 and zf to 1 after the divide by w, which _34 sets to the eye depth.
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

IDirect3DTexture8* MakeTexture2x2(IDirect3DDevice8* device, D3DCOLOR tl, D3DCOLOR tr, D3DCOLOR bl, D3DCOLOR br)
{
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    auto* row0 = static_cast<uint32_t*>(locked.pBits);
    // Pitch counts bytes and may exceed the 8 bytes of a row, hence the byte pointer.
    auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch);
    row0[0] = tl;
    row0[1] = tr;
    row1[0] = bl;
    row1[1] = br;
    texture->UnlockRect(0);
    return texture;
}
