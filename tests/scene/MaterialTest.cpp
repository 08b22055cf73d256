// Materials: colours from the file, opacity adjustments, the opacity-map
// merge and the states Apply sets.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneFixtures.h"

using namespace scenetest;

namespace {

// Checks how materials get from a scene record to device states. Some tests load a small scene and
// look at the colours, opacity and textures that linking leaves in the world; others fill a
// TMaterial by hand, call Apply and read the states back from the device. Opacity ties the two
// together: a map with alpha lowers it below 1, and Apply then chooses the translucent states.
// Embedded gives each channel its own value, so a texel shows which channel it was taken from.
zcb::TextureDesc Embedded(uint32_t id, uint32_t w, uint32_t h, bool alpha, uint8_t value)
{
    zcb::TextureDesc t;
    t.name = "t" + std::to_string(id);
    t.id = id;
    t.kind = zcb::kTextureEmbedded;
    t.width = w;
    t.height = h;
    t.alpha = alpha;
    // red, green, blue = value, value + 1, value + 2; alpha = value + 3
    for (uint32_t i = 0; i < w * h; ++i) {
        t.pixels.insert(t.pixels.end(), {value, uint8_t(value + 1), uint8_t(value + 2)});
        if (alpha) t.pixels.push_back(uint8_t(value + 3));
    }
    return t;
}

DWORD State(IDirect3DDevice8* d, D3DRENDERSTATETYPE s)
{
    DWORD v = 0;
    d->GetRenderState(s, &v);
    return v;
}

DWORD Stage(IDirect3DDevice8* d, DWORD stage, D3DTEXTURESTAGESTATETYPE s)
{
    DWORD v = 0;
    d->GetTextureStageState(stage, s, &v);
    return v;
}

// GetTexture adds a reference, which is dropped here at once. The pointer returned is for
// comparing only and keeps nothing alive.
IDirect3DBaseTexture8* Bound(IDirect3DDevice8* d, DWORD stage)
{
    IDirect3DBaseTexture8* t = nullptr;
    d->GetTexture(stage, &t);
    if (t) t->Release();
    return t;
}

} // namespace

// The scene has no textures, so map ids 0 and 1 find nothing and yet the load succeeds: the
// brightness rule looks at the id in the record, not at a texture. Specular is colour times level,
// 0.5 * 0.5 = 0.25, and glossiness 0.25 becomes power 8. The alpha of ambient and emissive is the
// opacity.
TEST(Material, ColoursFromTheRecord)
{
    zcb::SceneDesc s;
    zcb::MaterialDesc a = Material(1, "a", 0.5f);
    a.maps[zcb::kSlotDiffuse] = 0;  // map id 0: full brightness
    a.diffuse[0] = a.diffuse[1] = a.diffuse[2] = 0.588f;
    a.specular[0] = 0.5f;
    a.specularLevel = 0.5f;
    a.selfIllumination = 2.0f;
    a.glossiness = 0.25f;
    zcb::MaterialDesc b = a;
    b.id = 2;
    b.maps[zcb::kSlotDiffuse] = 1;  // any other id: the colour tints
    zcb::MaterialDesc none = a;
    none.id = 3;
    none.maps[zcb::kSlotDiffuse] = zcb::kNone;
    s.materials = {a, b, none};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    const D3DMATERIAL8& ma = world.materials[0]->material;
    EXPECT_EQ(ma.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(ma.Power, 8.0f);
    EXPECT_FLOAT_EQ(ma.Specular.r, 0.25f);
    EXPECT_FLOAT_EQ(ma.Emissive.r, 0.5f);
    EXPECT_EQ(ma.Ambient.a, 0.5f);
    EXPECT_EQ(ma.Emissive.a, 0.5f);
    EXPECT_FLOAT_EQ(world.materials[1]->material.Diffuse.g, 0.588f);
    EXPECT_FLOAT_EQ(world.materials[2]->material.Diffuse.g, 0.588f);
}

TEST(Material, MapsWithAlphaMakeItTranslucent)
{
    zcb::SceneDesc s;
    s.textures = {Embedded(0, 2, 2, true, 10), Embedded(1, 2, 2, true, 20)};
    zcb::MaterialDesc m = Material(1, "m");
    m.maps[zcb::kSlotDiffuse] = 0;
    m.maps[zcb::kSlotReflection] = 1;
    s.materials = {m};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    // Each of the two maps with alpha takes 0.01 off the opacity of 1. Being below 1 is what makes
    // Apply blend.
    EXPECT_FLOAT_EQ(world.materials[0]->opacity, 0.98f);
    world.materials[0]->Apply();
    EXPECT_EQ(State(device.get(), D3DRS_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(State(device.get(), D3DRS_ALPHATESTENABLE), TRUE);
    EXPECT_EQ(State(device.get(), D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATER));
    // Greater than 0 drops only the texels with no alpha at all; the rest are blended.
    EXPECT_EQ(State(device.get(), D3DRS_ALPHAREF), 0u);
    EXPECT_EQ(State(device.get(), D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
}

TEST(Material, BlendStatesByModeAndDiffuseAlpha)
{
    auto device = MakeDevice();
    TTextureMap opaque(device.get()), withAlpha(device.get());
    withAlpha.hasAlpha = true;
    // A missing map counts like one with alpha and blends by SRCALPHA; a map without alpha has
    // none to offer, so its colour is the source factor. The mode picks the destination factor: 0
    // replaces what is there, 1 adds to it, 2 mixes by the inverse alpha.
    struct Case {
        uint32_t mode;
        TTextureMap* map;
        DWORD source, dest;
    } cases[] = {
        {0, nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ZERO},
        {1, nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {2, &withAlpha, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {1, &opaque, D3DBLEND_SRCCOLOR, D3DBLEND_ONE},
        {0, &opaque, D3DBLEND_SRCCOLOR, D3DBLEND_ZERO},
    };
    for (const Case& c : cases) {
        TMaterial m(device.get());
        m.opacity = 0.5f;
        m.blendMode = c.mode;
        m.diffuseMap = c.map;
        // No blend factor has the value 0, so a state left over from the case before cannot pass
        // for one that Apply has set.
        device->SetRenderState(D3DRS_SRCBLEND, 0);
        m.Apply();
        EXPECT_EQ(State(device.get(), D3DRS_SRCBLEND), c.source) << c.mode;
        EXPECT_EQ(State(device.get(), D3DRS_DESTBLEND), c.dest) << c.mode;
        EXPECT_EQ(State(device.get(), D3DRS_BLENDOP), DWORD(D3DBLENDOP_ADD));
    }
    // An unknown mode sets the translucent states but no blend factors.
    TMaterial odd(device.get());
    odd.opacity = 0.5f;
    odd.blendMode = 7;
    device->SetRenderState(D3DRS_SRCBLEND, 0);
    odd.Apply();
    EXPECT_EQ(State(device.get(), D3DRS_SRCBLEND), 0u);
    EXPECT_EQ(State(device.get(), D3DRS_ALPHABLENDENABLE), TRUE);
    // Opaque: one-sided, no blending.
    TMaterial solid(device.get());
    // The device still blends from the material before, so Apply has to switch these states off
    // and not merely leave them alone.
    solid.Apply();
    EXPECT_EQ(State(device.get(), D3DRS_ALPHABLENDENABLE), FALSE);
    EXPECT_EQ(State(device.get(), D3DRS_ALPHATESTENABLE), FALSE);
    EXPECT_EQ(State(device.get(), D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
}

TEST(Material, EachPresentMapTakesTheNextStage)
{
    auto device = MakeDevice();
    TTextureMap diffuse(device.get()), reflection(device.get()), detail(device.get());
    for (TTextureMap* map : {&diffuse, &reflection, &detail}) {
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &map->texture), D3D_OK);
    }
    TMaterial m(device.get());
    m.reflectionMap = &reflection;
    // A leftover texture on stage 1: Apply has to clear the stages it does not use, or the old map
    // would stay bound.
    device->SetTexture(1, diffuse.texture);
    m.Apply();
    EXPECT_EQ(Bound(device.get(), 0), reflection.texture);
    EXPECT_EQ(Bound(device.get(), 1), nullptr);
    EXPECT_EQ(Bound(device.get(), 2), nullptr);
    EXPECT_EQ(Stage(device.get(), 0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL);
    EXPECT_EQ(Stage(device.get(), 0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
    D3DMATRIX t;
    device->GetTransform(D3DTS_TEXTURE0, &t);
    // The normal's y enters v as -0.4 * y - 0.5, so y from -1 to 1 spans v from -0.1 to -0.9, with
    // up and down flipped.
    EXPECT_FLOAT_EQ(t._22, -0.4f);
    EXPECT_FLOAT_EQ(t._42, -0.5f);

    // Adding the diffuse map pushes the reflection from stage 0 to stage 1, since stages are
    // handed out in the order diffuse, reflection, detail.
    m.diffuseMap = &diffuse;
    m.detailMap = &detail;
    m.Apply();
    EXPECT_EQ(Bound(device.get(), 0), diffuse.texture);
    EXPECT_EQ(Bound(device.get(), 1), reflection.texture);
    EXPECT_EQ(Bound(device.get(), 2), detail.texture);
    EXPECT_EQ(Stage(device.get(), 0, D3DTSS_MIPFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(Stage(device.get(), 2, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(Stage(device.get(), 2, D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
    device->GetTransform(D3DTS_TEXTURE2, &t);
    // The detail map shares coordinate set 0 but repeats four times across it: u = 0.5 becomes
    // 2.0, which is why it needs wrap addressing.
    EXPECT_FLOAT_EQ(t._11, 4.0f);
    EXPECT_EQ(Stage(device.get(), 1, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(Stage(device.get(), 1, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
}

TEST(Material, OpacityMapWithoutDiffuseMapMakesAWhiteMap)
{
    zcb::SceneDesc s;
    s.textures = {Embedded(3, 4, 2, false, 77)};
    zcb::MaterialDesc m = Material(1, "m");
    m.maps[zcb::kSlotOpacity] = 3;
    s.materials = {m};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    ASSERT_EQ(world.textures.size(), 2u);
    const TTextureMap& white = *world.textures[1];
    // The made map's id is 5000 plus the opacity map's id, 3.
    EXPECT_EQ(white.id, 5003u);
    EXPECT_TRUE(white.hasAlpha);
    EXPECT_EQ(white.texture->GetLevelCount(), 1u);
    EXPECT_EQ(world.materials[0]->diffuseMap, &white);
    EXPECT_FLOAT_EQ(world.materials[0]->opacity, 0.99f);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(white.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Second row, fourth texel, four bytes each. The row step has to come from Pitch, which may be
    // larger than 4 * 4 bytes.
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits) + locked.Pitch + 12;  // (3, 1)
    EXPECT_EQ(texel[0], 0xFF);
    EXPECT_EQ(texel[2], 0xFF);
    EXPECT_EQ(texel[3], 79);  // the opacity map's blue
    white.texture->UnlockRect(0);
}

// The merge writes into texture 0 itself and not into a copy, so a second material that uses the
// texture sees the new alpha too.
TEST(Material, OpacityMapMergesIntoTheSharedDiffuseMap)
{
    zcb::SceneDesc s;
    s.textures = {Embedded(0, 2, 2, false, 40), Embedded(1, 2, 2, false, 200)};
    zcb::MaterialDesc m = Material(1, "m");
    m.maps[zcb::kSlotDiffuse] = 0;
    m.maps[zcb::kSlotOpacity] = 1;
    zcb::MaterialDesc other = Material(2, "other");
    other.maps[zcb::kSlotDiffuse] = 0;
    s.materials = {m, other};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    ASSERT_TRUE(LoadScene(world, s)) << world.Error();
    EXPECT_FLOAT_EQ(world.materials[0]->opacity, 0.99f);
    EXPECT_TRUE(world.textures[0]->hasAlpha);
    // Linked after the merge: the shared map now has alpha.
    EXPECT_FLOAT_EQ(world.materials[1]->opacity, 0.99f);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(world.textures[0]->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits);
    EXPECT_EQ(texel[0], 42);   // diffuse blue kept
    EXPECT_EQ(texel[3], 202);  // alpha = opacity blue
    world.textures[0]->texture->UnlockRect(0);
}

TEST(Material, OpacityMapOfAnotherSizeStopsTheLoad)
{
    zcb::SceneDesc s;
    s.textures = {Embedded(0, 4, 4, false, 1), Embedded(1, 2, 2, false, 1)};
    zcb::MaterialDesc m = Material(1, "m");
    m.maps[zcb::kSlotDiffuse] = 0;
    m.maps[zcb::kSlotOpacity] = 1;
    s.materials = {m};
    auto device = MakeDevice();
    TZCBWorld world(device.get());
    EXPECT_FALSE(LoadScene(world, s));
    EXPECT_NE(world.Error().find("same dimensions"), std::string::npos);
    // The one load failure with a message of its own: the caller shows it
    // before its report.
    ASSERT_NE(world.Failure().noticeText, nullptr);
    EXPECT_STREQ(world.Failure().noticeText, "Opacity map has to have the same dimensions as the primary texmap!");
    EXPECT_STREQ(world.Failure().noticeCaption, "Error");
}
