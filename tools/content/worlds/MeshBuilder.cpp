/*
 * Solids are built by appending to three parallel vertex arrays and to triangle lists kept per
 * material. The shape methods add their vertices first and then pass the returned indices to
 * Triangle or Quad, because the winding test reads the positions and normals already stored. That
 * test lets a shape list its corners in either direction, as the normals alone settle which side
 * faces out. Transform can then move what was added after a given point, and Build copies the
 * whole state into a mesh record.
 */
#include "worlds/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace content::worlds {

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Normalised(Vec3 v)
{
    float l = Length(v);
    // A zero vector gives straight up instead of a division by zero, so every caller gets a unit
    // vector back for it.
    return l > 0 ? v * (1.0f / l) : Vec3{0, 1, 0};
}

namespace {
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
} // namespace

// The three arrays grow together, so one index serves them all. Indices are 16 bits wide: a
// builder can address 65536 vertices, and the cast wraps beyond that.
uint16_t MeshBuilder::Vertex(Vec3 position, Vec3 normal, float u, float v)
{
    positions_.push_back(position);
    normals_.push_back(Normalised(normal));
    uvs_.push_back({u, v, 0});
    return uint16_t(positions_.size() - 1);
}

// The vertex normals decide which side faces out: a triangle whose winding
// disagrees with them is turned over.
void MeshBuilder::Triangle(uint32_t material, uint16_t a, uint16_t b, uint16_t c)
{
    // Only the sign of the dot product matters, so neither vector is normalised. With a = (0,0,0),
    // b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); against three normals of (0,1,0) the
    // dot is -3, and b and c change places. At exactly zero the given order stays.
    Vec3 face = Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    Vec3 wanted = normals_[a] + normals_[b] + normals_[c];
    if (Dot(face, wanted) < 0) std::swap(b, c);
    // Groups stand in the order their materials were first used. Both group arrays grow in the
    // same step, so g means the same group in each.
    size_t g = 0;
    while (g < groupMaterials_.size() && groupMaterials_[g] != material) ++g;
    if (g == groupMaterials_.size()) {
        groupMaterials_.push_back(material);
        groupTriangles_.emplace_back();
    }
    groupTriangles_[g].push_back({a, b, c});
}

// The split runs from a to c. The corners must go round the outline, not across it, but either
// direction will do, since each half is wound by Triangle.
void MeshBuilder::Quad(uint32_t material, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    Triangle(material, a, b, c);
    Triangle(material, a, c, d);
}

// Each face gets four vertices of its own, 24 in all, so that normals are not shared across an
// edge and the edges stay sharp.
void MeshBuilder::Box(uint32_t material, Vec3 c, Vec3 h, float uvScale, bool inward)
{
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float half[3] = {h.x, h.y, h.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // Taking the next two axes in cyclic order makes U x V point along +axis. Faces whose
            // normal points the other way are turned over by Triangle.
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            Vec3 n = axes[axis] * float(sign);
            Vec3 centre = c + n * half[axis];
            Vec3 U = axes[ua] * half[ua], V = axes[va] * half[va];
            Vec3 normal = inward ? n * -1.0f : n;
            // The texture repeats uvScale times per 100 units: a half extent of 50 gives uvScale,
            // 100 gives twice that.
            float su = uvScale * half[ua] / 50.0f, sv = uvScale * half[va] / 50.0f;
            uint16_t i0 = Vertex(centre - U - V, normal, 0, 0);
            uint16_t i1 = Vertex(centre + U - V, normal, su, 0);
            uint16_t i2 = Vertex(centre + U + V, normal, su, sv);
            uint16_t i3 = Vertex(centre - U + V, normal, 0, sv);
            Quad(material, i0, i1, i2, i3);
        }
    }
}

void MeshBuilder::Cylinder(uint32_t material, Vec3 base, float radius, float height, int sides, float uvScale,
                           bool caps)
{
    std::vector<uint16_t> bottom, top;
    // The loop runs to sides inclusive: the last column repeats the first one's position but
    // carries the full u, so the texture doesn't run backwards across the closing side.
    for (int i = 0; i <= sides; ++i) {
        float a = 2 * kPi * float(i) / float(sides);
        Vec3 n{std::cos(a), 0, std::sin(a)};
        float u = uvScale * float(i) / float(sides);
        bottom.push_back(Vertex(base + n * radius, n, u, 0));
        // Dividing the height by the circumference gives v the same scale as u, so a wall as high
        // as it is round ends at v = uvScale.
        top.push_back(Vertex(base + n * radius + Vec3{0, height, 0}, n, u, uvScale * height / (2 * kPi * radius)));
    }
    for (int i = 0; i < sides; ++i) Quad(material, bottom[i], bottom[i + 1], top[i + 1], top[i]);
    if (!caps) return;
    // The caps need vertices of their own, because those of the wall have normals pointing
    // sideways. Their texture is a disc of radius 0.5 round the middle of the picture.
    for (int end = 0; end < 2; ++end) {
        Vec3 n{0, end ? 1.0f : -1.0f, 0};
        Vec3 centre = base + Vec3{0, end ? height : 0, 0};
        uint16_t mid = Vertex(centre, n, 0.5f, 0.5f);
        std::vector<uint16_t> ring;
        for (int i = 0; i <= sides; ++i) {
            float a = 2 * kPi * float(i) / float(sides);
            ring.push_back(Vertex(centre + Vec3{std::cos(a), 0, std::sin(a)} * radius, n, 0.5f + 0.5f * std::cos(a),
                                  0.5f + 0.5f * std::sin(a)));
        }
        for (int i = 0; i < sides; ++i) Triangle(material, mid, ring[i], ring[i + 1]);
    }
}

void MeshBuilder::Sphere(uint32_t material, Vec3 centre, float radius, int rings, int segments, bool inward)
{
    // Passing exactly kPi is what makes Dome treat its last ring as a pole.
    Dome(material, centre, radius, kPi, rings, segments, inward);
}

void MeshBuilder::Dome(uint32_t material, Vec3 centre, float radius, float reach, int rings, int segments, bool inward)
{
    const size_t first = positions_.size();
    for (int r = 0; r <= rings; ++r) {
        const float phi = reach * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vertex(centre + n * radius, inward ? n * -1.0f : n, float(s) / float(segments), phi / kPi);
        }
    }
    // The rings next to a pole have one triangle per segment, not two.
    const bool bottomPole = reach >= kPi;
    // A row holds segments + 1 vertices because the seam column is doubled; first skips whatever
    // the builder held before.
    auto at = [&](int r, int s) { return uint16_t(first + size_t(r) * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // On the top row both upper corners lie on the pole, so this triangle would have no
            // area; the other one is dropped likewise at a bottom pole. A sphere of 16 rings and
            // 24 segments has 2 * 16 * 24 - 2 * 24 = 720 triangles. A dome that stops short of the
            // bottom pole keeps both in its last row.
            if (r > 0) Triangle(material, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            if (r < rings - 1 || !bottomPole) Triangle(material, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    }
}

void MeshBuilder::Lathe(uint32_t material, Vec3 base, const std::vector<std::array<float, 2>>& profile, int sides)
{
    float along = 0;
    // Writing the test as k + 1 keeps an empty profile from wrapping the unsigned size; fewer than
    // two points add nothing.
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const auto [r0, y0] = profile[k];
        const auto [r1, y1] = profile[k + 1];
        const float length = std::hypot(r1 - r0, y1 - y0);
        // The band's outward normal in the radius-height plane, as the
        // profile runs from the outside in (a flat top points up).
        const float nr = (y1 - y0) / length, ny = (r0 - r1) / length;
        std::vector<uint16_t> outer, inner;
        for (int i = 0; i <= sides; ++i) {
            const float a = 2 * kPi * float(i) / float(sides);
            const Vec3 radial{std::cos(a), 0, std::sin(a)};
            const Vec3 n = radial * nr + Vec3{0, ny, 0};
            const float u = float(i) / float(sides);
            outer.push_back(Vertex(base + radial * r0 + Vec3{0, y0, 0}, n, u, along / 100));
            inner.push_back(Vertex(base + radial * r1 + Vec3{0, y1, 0}, n, u, (along + length) / 100));
        }
        along += length;
        for (int i = 0; i < sides; ++i) {
            // Where one end of the band lies on the axis, all its vertices share one point, and a
            // single triangle per side is enough.
            if (r1 <= 0) Triangle(material, outer[i], outer[i + 1], inner[i]);
            else if (r0 <= 0) Triangle(material, outer[i], inner[i + 1], inner[i]);
            else Quad(material, outer[i], outer[i + 1], inner[i + 1], inner[i]);
        }
    }
}

void MeshBuilder::Beam(uint32_t material, Vec3 apex, Vec3 direction, float length, float radius, int sides, int rings)
{
    const Vec3 axis = Normalised(direction);
    // The helper vector changes when the axis is nearly vertical, since its cross product with +y
    // would then be close to zero.
    const Vec3 side = Normalised(Cross(axis, std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 up = Cross(side, axis);
    std::vector<uint16_t> previous;
    for (int r = 0; r <= rings; ++r) {
        // Rings close together near the apex, where the cone turns fastest.
        const float f = std::pow(float(r) / float(rings), 1.5f);
        std::vector<uint16_t> ring;
        for (int i = 0; i <= sides; ++i) {
            const float a = 2 * kPi * float(i) / float(sides);
            const Vec3 out = side * std::cos(a) + up * std::sin(a);
            // The radius never falls below 2% of the full one, so the first ring keeps some width
            // and its quads don't collapse into a point.
            ring.push_back(Vertex(apex + axis * (length * f) + out * (radius * std::max(f, 0.02f)), out,
                                  float(i) / float(sides), 1 - f));
        }
        if (r > 0) {
            for (int i = 0; i < sides; ++i) Quad(material, previous[i], previous[i + 1], ring[i + 1], ring[i]);
        }
        previous = std::move(ring);
    }
}

void MeshBuilder::Facing(uint32_t material, Vec3 centre, Vec3 across, Vec3 up, Vec3 normal)
{
    const uint16_t a = Vertex(centre - across - up, normal, 0, 0), b = Vertex(centre + across - up, normal, 1, 0);
    const uint16_t c = Vertex(centre + across + up, normal, 1, 1), d = Vertex(centre - across + up, normal, 0, 1);
    Quad(material, a, b, c, d);
}

void MeshBuilder::Pipe(uint32_t material, Vec3 from, float length, float r, int sides)
{
    const size_t first = VertexCount();
    Cylinder(material, {0, 0, 0}, r, length, sides, 1, false);
    // The map is a quarter turn about x, taking (0, length, 0) to from + (0, 0, length). Being a
    // rotation, it leaves the winding valid, and starting at first spares earlier vertices.
    Transform(first, [=](Vec3 p) { return from + Vec3{p.x, -p.z, p.y}; });
}

void MeshBuilder::Torus(uint32_t material, Vec3 centre, float major, float minor, int rings, int segments)
{
    size_t first = positions_.size();
    for (int r = 0; r <= rings; ++r) {
        float a = 2 * kPi * float(r) / float(rings);
        Vec3 out{std::cos(a), 0, std::sin(a)};
        for (int s = 0; s <= segments; ++s) {
            float b = 2 * kPi * float(s) / float(segments);
            Vec3 n = out * std::cos(b) + Vec3{0, std::sin(b), 0};
            // The texture repeats four times round the ring and once round the tube.
            Vertex(centre + out * major + n * minor, n, float(r) / float(rings) * 4, float(s) / float(segments));
        }
    }
    auto at = [&](int r, int s) { return uint16_t(first + size_t(r) * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) Quad(material, at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
}

void MeshBuilder::Grid(uint32_t material, Vec3 c, float halfX, float halfZ, int cellsX, int cellsZ, float uvScale,
                       bool down)
{
    size_t first = positions_.size();
    // Only the normal depends on down; Triangle then reverses the winding to suit.
    Vec3 n{0, down ? -1.0f : 1.0f, 0};
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            float fx = float(i) / float(cellsX), fz = float(j) / float(cellsZ);
            Vertex(c + Vec3{(fx * 2 - 1) * halfX, 0, (fz * 2 - 1) * halfZ}, n, fx * uvScale, fz * uvScale);
        }
    }
    auto at = [&](int i, int j) { return uint16_t(first + size_t(j) * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) Quad(material, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

void MeshBuilder::Sheet(uint32_t material, Vec3 c, float halfX, float halfZ, int cellsX, int cellsZ, float uvScale,
                        float jitter, uint32_t seed)
{
    const size_t first = positions_.size();
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            // Border vertices stay put, so the sheet keeps its exact outline.
            const bool inner = i > 0 && i < cellsX && j > 0 && j < cellsZ;
            const float dx = inner ? (content::Hash01(i, j, seed) - 0.5f) * 2 * jitter : 0;
            const float dz = inner ? (content::Hash01(j, i, seed + 1) - 0.5f) * 2 * jitter : 0;
            // Position and texture both come from the shifted fraction, so the picture isn't
            // distorted by the jitter. With 64 cells over a half width of 3600, a cell is 112.5
            // wide and a jitter of 0.3 moves a vertex by up to 33.75.
            const float fx = (float(i) + dx) / float(cellsX), fz = (float(j) + dz) / float(cellsZ);
            Vertex(c + Vec3{fx * 2 * halfX - halfX, 0, fz * 2 * halfZ - halfZ}, {0, 1, 0}, fx * uvScale, fz * uvScale);
        }
    }
    auto at = [&](int i, int j) { return uint16_t(first + size_t(j) * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            // Quad splits from its first corner to its third, so starting one corner later
            // switches the diagonal.
            if ((i + j) % 2 == 0) {
                Quad(material, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            } else {
                Quad(material, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), at(i, j));
            }
        }
    }
}

void MeshBuilder::Panel(uint32_t material, Vec3 c, float halfX, float halfY)
{
    Vec3 n{0, 0, -1};
    uint16_t a = Vertex(c + Vec3{-halfX, -halfY, 0}, n, 0, 0);
    uint16_t b = Vertex(c + Vec3{halfX, -halfY, 0}, n, 1, 0);
    uint16_t d = Vertex(c + Vec3{halfX, halfY, 0}, n, 1, 1);
    uint16_t e = Vertex(c + Vec3{-halfX, halfY, 0}, n, 0, 1);
    Quad(material, a, b, d, e);
}

void MeshBuilder::Stitch(uint32_t material, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    // The modulo closes the loop, so a loop must not repeat its first vertex at the end as the
    // rings of Cylinder do. With loops of unequal length the surplus is ignored, and an empty one
    // adds nothing.
    for (size_t i = 0; i < n; ++i) Quad(material, a[i], a[(i + 1) % n], b[(i + 1) % n], b[i]);
}

void MeshBuilder::Fan(uint32_t material, const std::vector<uint16_t>& loop, uint16_t apex)
{
    for (size_t i = 0; i < loop.size(); ++i) Triangle(material, loop[i], loop[(i + 1) % loop.size()], apex);
}

// Take from out of VertexCount before adding the part to be moved. Triangles are not wound again
// here, so f has to preserve handedness, as a rotation does, for faces and normals to go on
// agreeing.
void MeshBuilder::Transform(size_t from, const std::function<Vec3(Vec3)>& f)
{
    for (size_t i = from; i < positions_.size(); ++i) {
        Vec3 p = positions_[i];
        Vec3 q = f(p);
        // The normal follows the displacement of a point a little way along it.
        Vec3 tip = f(p + normals_[i] * 0.01f);
        // The subtraction cancels any translation in f, and normalising removes the 0.01 step
        // along with any uniform scale.
        normals_[i] = Normalised(tip - q);
        positions_[i] = q;
    }
}

size_t MeshBuilder::TriangleCount() const
{
    size_t n = 0;
    for (const auto& g : groupTriangles_) n += g.size();
    return n;
}

zcb::MeshDesc MeshBuilder::Build(const std::string& name, uint32_t id) const
{
    zcb::MeshDesc m;
    m.node.name = name;
    m.node.id = id;
    const uint32_t count = uint32_t(positions_.size());
    m.sourceVertices = count;
    m.sourceFaces = uint32_t(TriangleCount());
    m.texCount = count;
    m.flags |= zcb::kTexCoords;
    // Vertices are copied one to one in order, so the indices in the triangle lists hold in the
    // record without remapping.
    for (uint32_t i = 0; i < count; ++i) {
        m.sourceIndex.push_back(i);
        m.positions.push_back(D3DXVECTOR3(positions_[i].x, positions_[i].y, positions_[i].z));
        m.normals.push_back(D3DXVECTOR3(normals_[i].x, normals_[i].y, normals_[i].z));
        m.texIndex.push_back(i);
        m.texEntries.push_back(uvs_[i]);
    }
    for (size_t g = 0; g < groupMaterials_.size(); ++g) {
        zcb::GroupDesc group;
        group.materialId = groupMaterials_[g];
        group.triangles = groupTriangles_[g];
        m.groups.push_back(group);
    }
    m.FillVertexFaces();
    return m;
}

} // namespace content::worlds
