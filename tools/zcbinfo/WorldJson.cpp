/*
 * Turns a loaded world into one JSON object on a single line, ended by a newline. A small writer
 * appends to a string and places the commas from two flags, so the code that walks the world only
 * names keys and values in order. Every Key must be followed by exactly one value or an opened
 * container, and every Open by its matching Close, since the writer checks neither. Links between
 * items are written as ids, with null for a missing one.
 */
#include "WorldJson.h"

#include <cmath>
#include <cstdio>

#include "ParticleSystemListing.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "scene/World.h"

using namespace scene;

namespace {

// Append-only JSON writer. It keeps no stack of open containers: two flags are enough, because
// closing a container always leaves its parent with at least one element.
class Json {
public:
    std::string text;

    void Raw(const char* s) { text += s; }
    // Calls Quoted, not String: the comma is already settled here, and a second Comma() would put
    // another one before the key.
    void Key(const char* k)
    {
        Comma();
        Quoted(k);
        text += ':';
        pendingValue_ = true;  // the value follows without a comma
    }
    void Number(double v)
    {
        Comma();
        if (!std::isfinite(v)) {
            text += "null";
            return;
        }
        // Nine significant digits need at most 16 characters, as in -1.23456789e-308, so the
        // buffer is ample.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        text += buffer;
    }
    // Takes any unsigned width. A negative argument would wrap to a huge number, so signed values
    // must be checked or clamped by the caller.
    void Unsigned(uint64_t v)
    {
        Comma();
        text += std::to_string(v);
    }
    void Bool(bool v)
    {
        Comma();
        text += v ? "true" : "false";
    }
    void Null()
    {
        Comma();
        text += "null";
    }
    void String(const std::string& s)
    {
        Comma();
        Quoted(s);
    }
    void Quoted(const std::string& s)
    {
        text += '"';
        // The unsigned type matters: a signed char 0xE4 would be sign-extended and print as
        // ffffffe4, too long for the buffer.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                text += '\\';
                text += char(c);
            } else if (c < 0x20 || c >= 0x7F) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                text += buffer;
            } else {
                text += char(c);
            }
        }
        text += '"';
    }
    // The container is itself an element of its parent, so it takes a comma first; only then does
    // the flag restart for its own contents.
    void Open(char c)
    {
        Comma();
        text += c;
        first_ = true;
    }
    // Whatever the container held, even nothing, the parent now has an element, so the next
    // sibling needs a comma.
    void Close(char c)
    {
        text += c;
        first_ = false;
    }
    // v must point to n consecutive floats. Callers pass the address of a colour's r member to
    // write r, g, b and a.
    void Floats(const float* v, int n)
    {
        Open('[');
        for (int i = 0; i < n; ++i) Number(v[i]);
        Close(']');
    }
    template <class T>
    void IdOrNull(const T* p)
    {
        if (p) Unsigned(p->id);
        else Null();
    }

private:
    // Called before each key, value and opening bracket. For Open('{'), Key("a"), Unsigned(1),
    // Key("b"), the first key finds first_ set and gets no comma, the 1 uses up pendingValue_, and
    // the second key gets the comma: {"a":1,"b":
    void Comma()
    {
        if (pendingValue_) {
            pendingValue_ = false;
            return;
        }
        if (!first_) text += ',';
        first_ = false;
    }
    bool first_ = true;
    bool pendingValue_ = false;
};

// Writes one node, for the object list and the sky box alike. A node that is not a mesh gets the
// same keys with zero, false or an empty list, so readers need not test for missing ones.
void Object(Json& j, const TDrawableObject& node)
{
    const auto* mesh = dynamic_cast<const TObject*>(&node);
    j.Open('{');
    j.Key("id"); j.Unsigned(node.id);
    j.Key("name"); j.String(node.name);
    // An id rather than the nested parent, so the output stays flat however deep the hierarchy is.
    j.Key("parent"); j.IdOrNull(node.parent);
    // For a node without a mesh this is the string "null", not a JSON null.
    j.Key("kind"); j.String(mesh ? "mesh" : "null");
    j.Key("skin"); j.Unsigned(node.targetId);
    j.Key("bone"); j.Unsigned(node.boneIndex);
    j.Key("vertices"); j.Unsigned(mesh ? mesh->vertexCount : 0);
    j.Key("faces"); j.Unsigned(mesh ? mesh->faceCount : 0);
    j.Key("groups");
    j.Open('[');
    if (mesh) {
        for (const MeshGroup& g : mesh->groups) {
            j.Open('{');
            j.Key("material"); j.IdOrNull(g.material);
            j.Key("triangles"); j.Unsigned(g.triangleCount);
            j.Close('}');
        }
    }
    j.Close(']');
    j.Key("skinned"); j.Bool(mesh && mesh->isSkinned);
    j.Key("rigid"); j.Bool(mesh && mesh->rigidSkin);
    j.Key("bones"); j.Unsigned(mesh ? mesh->boneIds.size() : 0);
    j.Key("vertexFrames"); j.Unsigned(mesh && mesh->vertexAnimation ? mesh->vertexAnimation->frameCount : 0);
    // The cast gives null both for a node with no animation and for one with another kind of
    // animation; either way samples is 0.
    const auto* track = dynamic_cast<const TSampleAnimation*>(node.animation.get());
    j.Key("samples"); j.Unsigned(track ? track->sampleCount : 0);
    j.Key("transparent"); j.Bool(node.hasTransparency);
    j.Close('}');
}

const char* LightType(D3DLIGHTTYPE type)
{
    switch (type) {
    case D3DLIGHT_SPOT: return "spot";
    case D3DLIGHT_DIRECTIONAL: return "directional";
    // Point lights and any unlisted type value end up here.
    default: return "point";
    }
}

} // namespace

// The order of the keys is the order of the calls below; nothing is sorted.
std::string WorldJson(const TWorld& world)
{
    Json j;
    j.Open('{');
    j.Key("startFrame"); j.Unsigned(world.startFrame);
    j.Key("endFrame"); j.Unsigned(world.endFrame);
    j.Key("frameRate"); j.Unsigned(world.frameRate);
    j.Key("ambient"); j.Floats(world.ambientColour, 3);
    j.Key("sceneName"); j.String(world.sceneName);
    j.Key("objects");
    j.Open('[');
    for (const auto& node : world.objects) Object(j, *node);
    j.Close(']');
    j.Key("skyBox");
    // A world without a sky box still gets the key, with null as its value.
    if (world.skyBox) Object(j, *world.skyBox);
    else j.Null();

    j.Key("cameras");
    j.Open('[');
    for (const auto& c : world.cameras) {
        j.Open('{');
        j.Key("id"); j.Unsigned(c->id);
        j.Key("name"); j.String(c->name);
        j.Key("fov"); j.Number(c->fieldOfView);
        j.Key("near"); j.Number(c->nearPlane);
        j.Key("far"); j.Number(c->farPlane);
        j.Key("fog"); j.Bool(c->fogEnabled);
        // Moves the fourth component to the front: a stored {0.1, 0.2, 0.3, 1} is written as [1,
        // 0.1, 0.2, 0.3]. The other colours are written in their stored order.
        const float argb[4] = {c->fogColour[3], c->fogColour[0], c->fogColour[1], c->fogColour[2]};
        j.Key("fogColour"); j.Floats(argb, 4);
        j.Key("fogStart"); j.Number(c->fogStart);
        j.Key("fogEnd"); j.Number(c->fogEnd);
        j.Key("target"); j.IdOrNull(c->target);
        j.Close('}');
    }
    j.Close(']');

    j.Key("lights");
    j.Open('[');
    for (const auto& l : world.lights) {
        j.Open('{');
        j.Key("id"); j.Unsigned(l->id);
        j.Key("name"); j.String(l->name);
        j.Key("type"); j.String(LightType(l->light.Type));
        j.Key("index"); j.Unsigned(l->lightIndex);
        j.Key("range"); j.Number(l->light.Range);
        j.Key("diffuse"); j.Floats(&l->light.Diffuse.r, 4);
        j.Key("theta"); j.Number(l->light.Theta);
        j.Key("phi"); j.Number(l->light.Phi);
        j.Key("flare"); j.Bool(l->hasFlare);
        j.Key("target"); j.IdOrNull(l->target);
        j.Close('}');
    }
    j.Close(']');

    j.Key("materials");
    j.Open('[');
    for (const auto& m : world.materials) {
        j.Open('{');
        j.Key("id"); j.Unsigned(m->id);
        j.Key("name"); j.String(m->name);
        j.Key("opacity"); j.Number(m->opacity);
        j.Key("blendMode"); j.Unsigned(m->blendMode);
        // Each of the three maps is optional and becomes null when the material has none.
        j.Key("diffuseMap"); j.IdOrNull(m->diffuseMap);
        j.Key("reflectionMap"); j.IdOrNull(m->reflectionMap);
        j.Key("detailMap"); j.IdOrNull(m->detailMap);
        j.Key("power"); j.Number(m->material.Power);
        j.Key("diffuse"); j.Floats(&m->material.Diffuse.r, 4);
        j.Key("specular"); j.Floats(&m->material.Specular.r, 4);
        j.Key("emissive"); j.Floats(&m->material.Emissive.r, 4);
        j.Close('}');
    }
    j.Close(']');

    j.Key("textures");
    j.Open('[');
    for (const auto& t : world.textures) {
        j.Open('{');
        j.Key("id"); j.Unsigned(t->id);
        j.Key("name"); j.String(t->name);
        j.Key("width"); j.Unsigned(t->width);
        j.Key("height"); j.Unsigned(t->height);
        j.Key("hasAlpha"); j.Bool(t->hasAlpha);
        j.Close('}');
    }
    j.Close(']');

    j.Key("particleSystems");
    j.Open('[');
    for (const auto& p : world.particleSystems) {
        j.Open('{');
        j.Key("materialName"); j.String(p->MaterialName());
        // Only a listing knows what its text declared and how its script fared.
        if (const auto* listing = dynamic_cast<const ParticleSystemListing*>(p.get())) {
            j.Key("material"); j.IdOrNull(listing->material);
            j.Key("capacity"); j.Unsigned(uint64_t(listing->capacity));
            j.Key("node"); j.IdOrNull(listing->node);
            // The name repeats what the id points to, and is an empty string when there is no
            // node.
            j.Key("nodeName"); j.String(listing->node ? listing->node->name : std::string());
            j.Key("scriptLength"); j.Unsigned(listing->scriptLength);
            j.Key("compiled"); j.Bool(listing->compiled);
            j.Key("compileError");
            // Null marks success, so a failure always shows as a string, even an empty one.
            if (listing->compiled) j.Null();
            else j.String(listing->compileError);
            // line: in the whole script, prefixes included; scriptLine: in the helper's own text
            j.Key("messages");
            j.Open('[');
            for (const script::CompileMessage& m : listing->messages) {
                if (m.number == 0) continue;  // "Compilation aborted." adds nothing here
                j.Open('{');
                j.Key("number"); j.Unsigned(uint64_t(m.number));
                j.Key("kind"); j.String(m.kind);
                j.Key("text"); j.String(m.text);
                // Clamped before the cast: a line of -1 would otherwise be written as
                // 18446744073709551615.
                j.Key("line"); j.Unsigned(uint64_t(m.line > 0 ? m.line : 0));
                j.Key("scriptLine"); j.Unsigned(uint64_t(particlesystems::HelperScriptLine(m.line)));
                j.Close('}');
            }
            j.Close(']');
        }
        j.Close('}');
    }
    j.Close(']');
    j.Close('}');
    // Added straight to the text, since the outer object is closed and no comma may follow it.
    j.text += '\n';
    return j.text;
}
