// TParticleSystem: the particles of one helper node of a world, drawn as
// point sprites; what the world holds as a WorldParticleSystem.
//
// Each frame the world calls Animate(t, frame) after updating its nodes: the
// node's world position becomes the emitter position and the source advances
// with the frame's time step and work budget (its shader decides what the
// particles do). As the very last drawing of the
// world it calls Draw(): the particles go to the device in one point list,
// in world coordinates, with depth tested but not written, sized by distance
// and clamped to 64 pixels, in the states of the material when there is one.
//
// Ownership: the system owns its source (which owns its shader); the node
// and the material belong to the world. The vertex array only grows, so
// Animate and Draw allocate nothing once it has reached the largest count.
#pragma once

#include "particles/Particle.h"
#include "particlesystems/ParticleDataSource.h"
#include "platform/d3d/D3D8.h"
#include "scene/WorldParticleSystem.h"

#include <memory>
#include <string>

namespace particlesystems {

// The vertex format of the point sprites: position, point size, colour.
constexpr DWORD kParticleFVF = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

class TParticleSystem : public scene::WorldParticleSystem {
public:
    explicit TParticleSystem(IDirect3DDevice8* device);
    ~TParticleSystem() override;
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;

    // Brings the node to frame time t and advances the source from the node's
    // world position (the origin without a node).
    void Animate(float t, scene::ParticleFrame& frame) override;
    // Draws the particles; nothing at all, not even a state change, when
    // there are none, and nothing when the last Animate failed.
    void Draw() override;

    const std::string& MaterialName() const override { return materialName; }
    void SetMaterial(scene::TMaterial* m) override { material = m; }
    int Capacity() const override { return source_ ? source_->Capacity() : 0; }

    void SetSource(std::unique_ptr<TParticleDataSource> source) { source_ = std::move(source); }
    TParticleDataSource* Source() const { return source_.get(); }
    int VertexCapacity() const { return vertexCapacity_; }
    const particles::ParticleVertex* Vertices() const { return vertices_.get(); }

    IDirect3DDevice8* device;         // not owned
    scene::TMaterial* material = nullptr;    // not owned; found by materialName when the world links
    std::string materialName;
    scene::TObjectBase* node = nullptr;      // the emitter; not owned

private:
    std::unique_ptr<particles::ParticleVertex[]> vertices_;
    int vertexCapacity_ = 0;
    std::unique_ptr<TParticleDataSource> source_;
    bool frameFailed_ = false;
};

} // namespace particlesystems
