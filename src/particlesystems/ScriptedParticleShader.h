// TScriptedParticleShader: a particle shader programmed in the script
// language. Its script defines a public function
//
//   public shader(x, y, z, t)
//
// which runs once per frame with the emitter position and the frame time in
// thousandths, and calls the particle natives (ParticleNatives.h) to emit,
// move and kill the particles of the group its data source has selected.
//
// How to use: construct, then Compile(user text, compile): the three prefix
// texts (ParticleScriptPrefix.h) and the text go to the compile function the
// caller supplies; the natives are bound and "shader" looked up. LoadCompiled does the same for an
// image that is already compiled (tools and tests). Until one of them
// succeeds the shader does nothing. The shader owns its TScriptHost.
//
// Each Execute runs within the work its frame has left: the machine's steps
// and the work of the particle operations it calls (ParticleNatives.h) count
// against it together, so a script that never returns, or calls an action
// too costly for what is left, stops instead of freezing the show. That
// frame fails (Execute returns false) and the frame is marked spent; the
// world reports it. Other stops (exit, sleep, run-time errors) leave the
// frame as the script left it; the first of them is reported on standard
// error.
#pragma once

#include "particlesystems/ParticleShader.h"
#include "script/runtime/ScriptHost.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace particlesystems {

class TScriptedParticleShader : public TParticleShader {
public:
    TScriptedParticleShader();
    ~TScriptedParticleShader() override;

    // Compiles prefix A + B + C + `userText` with `compile`, binds the
    // particle natives and finds "shader". False when the script does not
    // compile or has no public "shader". The compile's messages go to
    // `messages` when given (their lines count the prefix lines too).
    bool Compile(const char* userText, const script::CompileFunction& compile,
                 std::vector<script::CompileMessage>* messages = nullptr);
    // As Compile, from a compiled program image (copied).
    bool LoadCompiled(const uint8_t* image, size_t size);

    // Calls "shader"(x, y, z, t), each value times 1000 truncated towards
    // zero (and held within the cell range), with frame.workLeft as its step
    // limit, and takes what it used from it. False only when the work ran out
    // (then frame.spent; with none left at the start the script does not
    // run). Nothing happens, successfully, before a compile has succeeded.
    bool Execute(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame) override;

    int ShaderIndex() const { return shaderIndex_; }
    script::TScriptHost& Script() { return *script_; }

private:
    // Binds the natives into the loaded image and finds "shader".
    bool Attach();

    std::unique_ptr<script::TScriptHost> script_;
    int shaderIndex_ = -1;
    bool reported_ = false; // the first failed frame has been reported
};

// v x 1000 as a cell, truncated towards zero; NaN gives 0 and values beyond
// the cell range the nearest end.
script::cell ScaledCell(float v);

} // namespace particlesystems
