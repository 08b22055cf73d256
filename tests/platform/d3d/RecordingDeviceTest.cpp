// What the recording device keeps of each draw.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceTestSupport.h"
#include "platform/d3d/RecordingDevice.h"

namespace {

// Draws through the Direct3D 8 device interface, then reads what was kept of each draw from the
// recording side of the same object. The fixture makes a new device for each test, so draw, scene
// and frame counts start afresh. Tests fill their input, set state and draw between BeginScene and
// EndScene; two of them then change state or data after the draw to show that the record does not
// follow.
class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CreateRecordingDevice();
        ASSERT_NE(device, nullptr);
        // The cast is unchecked and relies on CreateRecordingDevice handing back a
        // RecordingDevice. Both pointers name one object, so only device is released.
        recording = static_cast<d3d::RecordingDevice*>(device);
    }
    void TearDown() override { device->Release(); }

    IDirect3DDevice8* device = nullptr;
    d3d::RecordingDevice* recording = nullptr;
};

// A draw from a buffer keeps its vertices from the start vertex on, the
// textures and the states in force then; later changes leave it as it was.
TEST_F(Recording, DrawKeepsVerticesTexturesAndStates)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(ScreenVertex), 0, 0x144, D3DPOOL_DEFAULT, &buffer), D3D_OK);
    BYTE* data = nullptr;
    buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
    for (int i = 0; i < 6; ++i) {
        // x carries the vertex's own number, so a later check on x tells which buffer vertex
        // reached the record.
        const ScreenVertex v{float(i), 0, 0, 1, 0xFFFFFFFF, 0, 0};
        std::memcpy(data + i * sizeof v, &v, sizeof v);
    }
    buffer->Unlock();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);

    device->BeginScene();
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    device->SetVertexShader(0x144);
    // Start vertex 2 and two strip triangles take 2 + 2 = 4 vertices, numbers 2 to 5, ending
    // exactly at the last of the six in the buffer.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3D_OK);
    // Changed after the draw but before the scene ends: a recorder that read the state only at
    // EndScene would show FALSE and a null texture below.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->EndScene();

    // Fatal on a wrong count, because the next line takes element 0 unchecked.
    ASSERT_EQ(recording->Draws().size(), 1u);
    const d3d::DrawRecord& draw = recording->Draws()[0];
    EXPECT_EQ(draw.kind, d3d::DrawRecord::kDraw);
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.fvf, 0x144u);
    ASSERT_EQ(draw.VertexCount(), 4u);
    EXPECT_EQ(draw.VertexAt<ScreenVertex>(0).x, 2.0f);
    EXPECT_EQ(draw.VertexAt<ScreenVertex>(3).x, 5.0f);
    EXPECT_EQ(draw.textures[0], texture);
    EXPECT_EQ(draw.textures[1], nullptr);
    EXPECT_EQ(draw.state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD{TRUE});
    EXPECT_EQ(draw.state.stageStates[0][D3DTSS_COLOROP], DWORD{D3DTOP_BLENDTEXTUREALPHA});
    EXPECT_EQ(draw.scene, 1u);
    texture->Release();
    buffer->Release();
}

// Indexed draws keep the indices and the vertices from the base vertex up to
// the highest index.
TEST_F(Recording, IndexedDrawAppliesBaseVertex)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(10 * sizeof(MeshVertex), 0, 0x112, D3DPOOL_MANAGED, &buffer), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    BYTE* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    for (int i = 0; i < 10; ++i) {
        const MeshVertex v{float(i), 0, 0, 0, 0, -1, 0, 0};
        std::memcpy(data + i * sizeof v, &v, sizeof v);
    }
    buffer->Unlock();
    indices->Lock(0, 0, &data, 0);
    // The three 9s lie before the start index and must be skipped; with base vertex 5 they would
    // mean vertex 14 of a ten-vertex buffer.
    const WORD values[6] = {9, 9, 9, 0, 2, 1};
    std::memcpy(data, values, sizeof values);
    indices->Unlock();

    device->BeginScene();
    device->SetVertexShader(0x112);
    device->SetStreamSource(0, buffer, sizeof(MeshVertex));
    device->SetIndices(indices, 5);
    // Start index 3 and one triangle select 0, 2, 1. The highest is 2, so three vertices are kept,
    // buffer numbers 5 to 7.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 3, 1), D3D_OK);
    device->EndScene();

    const d3d::DrawRecord& draw = recording->Draws().at(0);
    EXPECT_EQ(draw.kind, d3d::DrawRecord::kDrawIndexed);
    // The kept indices stay relative to the base vertex, because the kept vertices begin there.
    EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 2, 1}));
    ASSERT_EQ(draw.VertexCount(), 3u);
    EXPECT_EQ(draw.VertexAt<MeshVertex>(0).x, 5.0f);
    EXPECT_EQ(draw.VertexAt<MeshVertex>(2).x, 7.0f);
    buffer->Release();
    indices->Release();
}

// Draws from memory are copied: the caller may reuse its array at once.
// Frame calls are counted; there is no frame to read back.
TEST_F(Recording, CopiesMemoryDrawsAndCountsFrames)
{
    PointVertex points[2] = {{1, 2, 3, 4, 0xFF00FF00}, {5, 6, 7, 8, 0xFFFF0000}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(0x62);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(PointVertex)), D3D_OK);
    // Overwrites the caller's array after the draw; the record must still give x = 5 for this
    // point.
    points[1].x = -1;
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    const d3d::DrawRecord& draw = recording->Draws().at(0);
    EXPECT_EQ(draw.kind, d3d::DrawRecord::kDrawUP);
    EXPECT_EQ(draw.VertexAt<PointVertex>(1).x, 5.0f);
    EXPECT_EQ(draw.VertexAt<PointVertex>(1).colour, 0xFFFF0000u);
    ASSERT_EQ(recording->Clears().size(), 1u);
    EXPECT_EQ(recording->Clears()[0].flags, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(recording->Clears()[0].colour, 0xFF000000u);
    EXPECT_EQ(recording->Scenes(), 1u);
    EXPECT_EQ(recording->Presents(), 1u);

    uint32_t pixel = 0;
    EXPECT_EQ(device->ReadBackBuffer(&pixel, 640 * 4), D3DERR_NOTAVAILABLE);
}

}  // namespace
