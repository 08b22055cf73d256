// Builds mesh records from simple solids. Every render vertex is its own
// source vertex (position, normal, one texture coordinate); triangles are
// wound so that (b - a) x (c - a) points out of the surface, which is the
// side the renderer keeps. Solids are placed through a transform given as
// position and rotation; the node of the resulting mesh stays at the origin
// unless the caller sets it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/zcb/ZcbWriter.h"

namespace content::worlds {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Normalised(Vec3 v);
float Length(Vec3 v);

// 0 up to `from`, 1 from `to` on, a smooth S-curve between (either order).
inline float Ease(float from, float to, float x)
{
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

class MeshBuilder {
public:
    // A vertex; returns its index.
    uint16_t Vertex(Vec3 position, Vec3 normal, float u, float v);
    void Triangle(uint32_t material, uint16_t a, uint16_t b, uint16_t c);
    void Quad(uint32_t material, uint16_t a, uint16_t b, uint16_t c, uint16_t d);  // a b c d around

    // Solids. `uvScale` repeats the texture over the surface.
    void Box(uint32_t material, Vec3 centre, Vec3 half, float uvScale = 1.0f, bool inward = false);
    void Cylinder(uint32_t material, Vec3 base, float radius, float height, int sides, float uvScale = 1.0f,
                  bool caps = true);
    void Sphere(uint32_t material, Vec3 centre, float radius, int rings, int segments, bool inward = false);
    // The cap of a sphere from its top pole down to `reach` radians from it
    // (pi would be the whole sphere); v runs as on the sphere, 0 at the top
    // pole to 1 at the bottom one.
    void Dome(uint32_t material, Vec3 centre, float radius, float reach, int rings, int segments, bool inward = false);
    void Torus(uint32_t material, Vec3 centre, float major, float minor, int rings, int segments);
    // A turned solid: the profile's (radius, height) points revolved about
    // the vertical axis through `base`; the profile runs with the solid on
    // its left (up the outside, then in over the top). Each step of the
    // profile is its own band with its own normals, so the edges stay sharp
    // like a machined part; u runs round, v along the profile.
    void Lathe(uint32_t material, Vec3 base, const std::vector<std::array<float, 2>>& profile, int sides);
    // A shaft of light: an open cone from `apex` along `direction`, `length`
    // long and `radius` wide at its end. Its normals point straight out from
    // the axis, so a reflection stage sees the cone's silhouette at the rim
    // of its map and its middle at the centre; v runs from 1 at the apex to
    // 0 at the end, which the loader turns into the picture's top row at the
    // source.
    void Beam(uint32_t material, Vec3 apex, Vec3 direction, float length, float radius, int sides, int rings);
    // A flat quad round `centre` facing `normal`, `across` and `up` its half
    // extents: glows, pools of light, skies. Its picture stands upright
    // (the loader turns v over, so v runs up here).
    void Facing(uint32_t material, Vec3 centre, Vec3 across, Vec3 up, Vec3 normal);
    // A pipe of radius r along +z from `from`, `length` long, without ends.
    void Pipe(uint32_t material, Vec3 from, float length, float r, int sides);
    // A grid in the xz plane facing +y (or -y when `down`), cells × cells quads.
    void Grid(uint32_t material, Vec3 centre, float halfX, float halfZ, int cellsX, int cellsZ, float uvScale,
              bool down = false);
    // A grid like Grid whose quads split along alternating diagonals and
    // whose inner vertices are pushed about by up to `jitter` of a cell
    // (seeded): shading across it then shows no long straight lines.
    void Sheet(uint32_t material, Vec3 centre, float halfX, float halfZ, int cellsX, int cellsZ, float uvScale,
               float jitter, uint32_t seed);
    // A quad facing -z (towards a camera on the -z side), in the xy plane.
    void Panel(uint32_t material, Vec3 centre, float halfX, float halfY);

    // Joins two closed loops of vertices of the same count with quads
    // (vertex i of each loop to vertex i of the other), and closes a loop
    // with a fan of triangles to one apex: the pieces of a lofted tube.
    void Stitch(uint32_t material, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);
    void Fan(uint32_t material, const std::vector<uint16_t>& loop, uint16_t apex);

    // Applies f to every position added from index `from` on (and rotates
    // normals by the same function's linear part, approximated numerically).
    void Transform(size_t from, const std::function<Vec3(Vec3)>& f);

    size_t VertexCount() const { return positions_.size(); }
    size_t TriangleCount() const;
    std::vector<Vec3>& Positions() { return positions_; }

    // The mesh record of a static or vertex-animated mesh.
    zcb::MeshDesc Build(const std::string& name, uint32_t id) const;

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<std::array<float, 3>> uvs_;
    std::vector<uint32_t> groupMaterials_;
    std::vector<std::vector<std::array<uint16_t, 3>>> groupTriangles_;
};

} // namespace content::worlds
