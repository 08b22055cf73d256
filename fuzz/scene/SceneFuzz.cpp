// Fuzz target: a scene file image loaded on the recording device and, when it
// loads, rendered at a few frame times.
#include <cstddef>
#include <cstdint>

#include "platform/d3d/D3D8.h"
#include "platform/d3d/RecordingDevice.h"
#include "scene/zcb/ZCBWorld.h"

using namespace scene;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IDirect3DDevice8* device = CreateRecordingDevice(64, 48);
    TZCBWorld world(device);
    world.diskTextures = false;
    if (world.LoadFromMemory(data, size, "data/", nullptr)) {
        device->BeginScene();
        for (float t : {0.0f, 7.5f, 1e9f}) world.Render(t);
        device->EndScene();
        static_cast<d3d::RecordingDevice*>(device)->ClearRecords();  // the device lives across inputs
    }
    return 0;
}
