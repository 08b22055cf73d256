#include "worlds/ParticleKit.h"

#include <cmath>
#include <map>

#include "Noise.h"
#include "worlds/MeshBuilder.h"
#include "worlds/TextureKit.h"
#include "worlds/WorldTextures.h"

namespace content::worlds {

// The table EmbedScripts.cmake writes from particles/*.psc.
const std::map<std::string, std::string>& ParticleScripts();

namespace {
bool leaveOut = false;
}

void LeaveOutParticleSystems(bool value)
{
    leaveOut = value;
}

const std::string& ParticleScript(const std::string& name)
{
    static const std::string none;
    const auto& scripts = ParticleScripts();
    auto found = scripts.find(name);
    return found == scripts.end() ? none : found->second;
}

std::string WithConstants(const std::vector<std::pair<std::string, int>>& constants, const std::string& script)
{
    std::string text;
    for (const auto& [name, value] : constants) text += "const " + name + " = " + std::to_string(value) + ";\n";
    return text + script;
}

uint32_t ParticleSystem(SceneBuilder& b, const std::string& name, const std::string& materialName, int capacity,
                        const std::string& script, Vec3 position, uint32_t parent)
{
    zcb::HelperDesc h;
    h.node.name = name;
    h.node.id = b.NextId();
    h.node.parentId = parent;
    h.node.key = Key(position);
    // The loader reads the name from character 25 and the capacity from 11
    // characters after the name's line ends.
    if (!leaveOut)
        h.node.properties =
            "ParticleSystem\r\nMaterial:" + materialName + "\r\nCapacity: " + std::to_string(capacity) + "\r\n" + script;
    b.Scene().helpers.push_back(h);
    return h.node.id;
}

namespace {

// Distance from the sprite's centre, 0 there and 1 at the middle of an edge.
float Radius(float x, float y)
{
    const float dx = x / kTextureSize * 2 - 1, dy = y / kTextureSize * 2 - 1;
    return std::sqrt(dx * dx + dy * dy);
}

// A flake: a soft, slightly lumpy disc, even across its middle and feathered
// at its rim, with no arms and no bright point, so that small on screen it
// reads as a soft round flake and never as a star.
bool Flake(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float r = Radius(x, y);
        const float lumps = FractalNoise(x / 40.0f, y / 40.0f, 3, 23);
        const float rim = 0.62f + 0.22f * lumps;
        p = {1, 1, 1, 0.9f * (1 - Ease(rim - 0.3f, rim, r)) * (0.85f + 0.15f * lumps)};
    });
    return Tga(c, bytes, error);
}

// A puff of spray: a clumpy cloud, denser in the middle, fraying at its rim.
bool Spray(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float r = Radius(x, y);
        const float n = FractalNoise(x / 28.0f, y / 28.0f, 4, 91);
        const float cloud = Clamp01(1 - r * (1.25f - 0.6f * n));
        const float shade = 0.9f + 0.1f * (1 - y / kTextureSize);  // lit from above
        p = {shade, shade, shade, Clamp01(std::pow(cloud, 1.2f) * (0.8f + 0.7f * n))};
    });
    return Tga(c, bytes, error);
}

// A droplet catching the light: a hot point, a thin bright rim and a faint
// halo.
bool Droplet(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float r = Radius(x, y);
        const float core = std::exp(-r * r / 0.02f);
        const float rim = std::exp(-std::pow((r - 0.32f) / 0.05f, 2.0f)) * 0.45f;
        const float halo = std::exp(-r * r / 0.25f) * 0.25f;
        p = {1, 1, 1, Clamp01(core + rim + halo) * Clamp01((1 - r) * 6)};
    });
    return Tga(c, bytes, error);
}

// A mote of dust: a wide soft glow with nothing at its edge, so that a
// large sprite reads as a mote out of focus in the light.
bool Mote(std::vector<uint8_t>& bytes, std::string& error)
{
    Canvas c(kTextureSize, kTextureSize, {1, 1, 1, 0});
    c.Shade([](float x, float y, Colour& p) {
        const float r = Radius(x, y);
        p = {1, 1, 1, Clamp01(std::exp(-r * r / 0.2f) * Clamp01((1 - r) * 3))};
    });
    return Tga(c, bytes, error);
}

} // namespace

const std::vector<WorldTexture>& ParticleTextures()
{
    static const std::vector<WorldTexture> textures = {
        {"flake.tga", Flake},
        {"spray.tga", Spray},
        {"droplet.tga", Droplet},
        {"mote.tga", Mote},
    };
    return textures;
}

} // namespace content::worlds
