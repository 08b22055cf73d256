/*
 * Builds the archive's entry list once, on the first call to Entries(): the fixed scene files come
 * first, then one "data/" entry for each texture in the merged table from WorldTextures().
 */
#include "worlds/Worlds.h"

#include "worlds/WorldTextures.h"

namespace content::worlds {

namespace {

// Archive entry names must outlive the list: keep them in one static store.
std::vector<content::Entry> MakeList()
{
    // Being static, this store needs MakeList to run once only: a second run would append more
    // names and could move those the first list points into. The static in Entries() ensures that.
    static std::vector<std::string> names;
    std::vector<content::Entry> list = {
        {"data/amis.zcb", MakeAmis},       {"data/moelli.zcb", MakeMoelli},   {"data/kaupunkiscene.zcb", MakeCity},
        {"data/bunkker.zcb", MakeBunker},  {"data/kaytava.zcb", MakeCorridor}, {"data/kaesi.zcb", MakeHand},
        {"data/fyssa.zcb", MakePhysics},
    };
    const auto& textures = WorldTextures();
    names.reserve(textures.size());
    for (const WorldTexture& t : textures) names.push_back(std::string("data/") + t.bareName);
    // A second loop, because pointers may be taken only once names has stopped growing: a
    // reallocation moves short strings and leaves their c_str() dangling.
    for (size_t i = 0; i < textures.size(); ++i) list.push_back({names[i].c_str(), textures[i].make});
    return list;
}

} // namespace

const std::vector<WorldTexture>& WorldTextures()
{
    static const std::vector<WorldTexture> all = [] {
        std::vector<WorldTexture> list;
        for (const auto* part : {&KitTextures(), &AmisTextures(), &CityTextures(), &MoelliTextures(),
                                 &BunkerTextures(), &HandTextures(), &CorridorTextures(), &PhysicsTextures(),
                                 &ParticleTextures()})
            list.insert(list.end(), part->begin(), part->end());
        return list;
    }();
    return all;
}

const std::vector<content::Entry>& Entries()
{
    static const std::vector<content::Entry> list = MakeList();
    return list;
}

} // namespace content::worlds
