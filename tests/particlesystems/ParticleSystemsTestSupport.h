// Shared helpers of the particle-system tests: assembling shader scripts,
// calling a native by name, a device that logs the calls it receives, and
// running the tools.
#pragma once

#include "particlesystems/ParticleNatives.h"
#include "platform/d3d/RecordingDevice.h"
#include "script/compiler/AssemblerSource.h"
#include "script/runtime/ScriptHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>

namespace particlesystemstest {

struct Output {
    int status = -1;   // exit status; -1 when it did not exit
    std::string out;   // standard output
};

// Runs a shell command and collects its standard output.
inline Output RunCommand(const std::string& command)
{
    Output run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A particle script whose "shader" never returns.
constexpr char kRunaway[] = R"(
.public shader
	proc
l.1
	jump 1
)";

// Assembles `text`; fails the current test with the messages when it does not assemble.
inline std::vector<uint8_t> Assemble(const std::string& text)
{
    std::vector<uint8_t> image;
    std::vector<script::AsmMessage> messages;
    if (!script::AssembleSource(text, script::AsmOptions{}, image, messages)) {
        std::string all;
        for (const script::AsmMessage& m : messages)
            all += std::to_string(m.line) + ": " + m.text + "\n";
        ADD_FAILURE() << "assembly failed:\n" << all;
        image.clear();
    }
    return image;
}

// Stands in for the script compiler, which these tests do not need: it
// keeps the source it is given and returns, as the compiled image, the image
// of the first entry whose text occurs in the source; no entry matching is a
// failed compile (no image, one error message).
class StandInCompilerScope {
public:
    explicit StandInCompilerScope(std::vector<std::pair<std::string, std::vector<uint8_t>>> images)
        : images_(std::move(images))
    {
        compile = [this](std::string_view source) {
            source_.assign(source);
            script::CompiledScript out;
            for (const auto& [text, image] : images_) {
                if (source_.find(text) != std::string::npos) {
                    out.result = 0;
                    out.image = image;
                    return out;
                }
            }
            out.result = 2;
            out.messages.push_back({17, "Error", "undefined symbol \"q\"", "Script.psc", -1, 53});
            return out;
        };
    }
    StandInCompilerScope(const StandInCompilerScope&) = delete; // `compile` refers to this object
    StandInCompilerScope& operator=(const StandInCompilerScope&) = delete;
    const std::string& Source() const { return source_; }

    script::CompileFunction compile;

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> images_;
    std::string source_;
};

// The native of that name in the particle table, or null.
inline script::NativeFunction FindNative(const char* name)
{
    for (const script::NativeEntry* row = particlesystems::ParticleNatives(); row->name; ++row)
        if (std::strcmp(row->name, name) == 0)
            return row->function;
    return nullptr;
}

// Calls a native as the machine would: params[0] the byte count, then the
// cells. Returns the machine's native error afterwards (0 when accepted).
inline int CallNative(const char* name, std::initializer_list<script::cell> args)
{
    script::NativeFunction native = FindNative(name);
    EXPECT_NE(native, nullptr) << name;
    if (!native)
        return -1;
    std::vector<script::cell> params{static_cast<script::cell>(4 * args.size())};
    params.insert(params.end(), args);
    script::ScriptMachine machine;
    native(&machine, params.data());
    return machine.nativeError;
}

// A recording device that also keeps, in order, every state, transform,
// material, texture, shader and draw call it receives, one line each.
class CallLogDevice : public d3d::RecordingDevice {
public:
    CallLogDevice() : d3d::RecordingDevice(640, 480) {}

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        log.push_back("RS " + std::to_string(state) + " " + std::to_string(value));
        return d3d::RecordingDevice::SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        log.push_back("TSS " + std::to_string(stage) + " " + std::to_string(type) + " " + std::to_string(value));
        return d3d::RecordingDevice::SetTextureStageState(stage, type, value);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        log.push_back("Transform " + std::to_string(state));
        return d3d::RecordingDevice::SetTransform(state, matrix);
    }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override
    {
        log.push_back("Material");
        return d3d::RecordingDevice::SetMaterial(material);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override
    {
        log.push_back("Texture " + std::to_string(stage));
        return d3d::RecordingDevice::SetTexture(stage, texture);
    }
    HRESULT SetVertexShader(DWORD fvf) override
    {
        log.push_back("Shader " + std::to_string(fvf));
        return d3d::RecordingDevice::SetVertexShader(fvf);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        log.push_back("DrawUP " + std::to_string(type) + " " + std::to_string(count) + " " + std::to_string(stride));
        return d3d::RecordingDevice::DrawPrimitiveUP(type, count, vertices, stride);
    }

    std::vector<std::string> log;
};

} // namespace particlesystemstest
