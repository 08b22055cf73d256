// TGroupDataSource: a particle data source backed by one group of the
// particle library. The group is created with the source and never freed
// (groups live until the process ends); the source selects it before every
// use, so several sources share the library without seeing each other's
// particles. Before its shader runs it sets the library's time step to the
// frame's: the one place the show's time step reaches the library. The
// source owns its shader.
//
//   auto source = std::make_unique<TGroupDataSource>(500);
//   source->SetShader(std::move(shader));
//   source->Advance(emitter, t, frame);      // the shader acts on the group
//   source->FillVertices(vertices);          // ParticleCount() vertices
#pragma once

#include "particlesystems/ParticleDataSource.h"
#include "particlesystems/ParticleShader.h"

#include <memory>

namespace particlesystems {

class TGroupDataSource : public TParticleDataSource {
public:
    // Creates the group (pNewGroups(1, capacity)); a capacity the library
    // refuses leaves the source without a group: empty, and the shader runs
    // on no group.
    explicit TGroupDataSource(int capacity);
    ~TGroupDataSource() override;

    bool Advance(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame) override;
    int ParticleCount() override;
    bool FillVertices(particles::ParticleVertex* destination) override;

    void SetShader(std::unique_ptr<TParticleShader> shader) { shader_ = std::move(shader); }
    TParticleShader* Shader() const { return shader_.get(); }
    int Capacity() const override { return capacity_; }
    int GroupIndex() const { return groupIndex_; }

private:
    int capacity_;
    int groupIndex_;
    std::unique_ptr<TParticleShader> shader_;
};

} // namespace particlesystems
