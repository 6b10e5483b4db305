#include "Tools/DataWriter/SceneMappingFixtures.h"

namespace SceneMappingFixtures
{
Hash128 MakeFixtureHash(uint64_t value)
{
    Hash128 hash;
    hash.hashData.u64[0] = value;
    return hash;
}

EnlightenSceneMapping MakeSceneMapping(int systems, int renderersPerSystem, int atlases, int firstId, uint64_t hashBase)
{
    EnlightenSceneMapping mapping;
    for (int s = 0; s < systems; ++s)
    {
        EnlightenSystemInformation system;
        system.rendererIndex = static_cast<unsigned>(s * renderersPerSystem);
        system.rendererSize = static_cast<unsigned>(renderersPerSystem);
        system.atlasIndex = s * atlases / systems;
        system.inputSystemHash = MakeFixtureHash(hashBase + s);
        system.radiositySystemHash = MakeFixtureHash(hashBase + 100 + s);
        mapping.m_Systems.push_back(system);
        for (int r = 0; r < renderersPerSystem; ++r)
        {
            EnlightenRendererInformation renderer;
            const int index = s * renderersPerSystem + r;
            renderer.renderer.SetInstanceID(firstId + index);
            renderer.systemId = s;
            renderer.instanceHash = MakeFixtureHash(hashBase + 1000 + index);
            mapping.m_Renderers.push_back(renderer);
        }
    }
    for (int a = 0; a < atlases; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = a * systems / atlases;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.BuildRemapTables();
    return mapping;
}
} // namespace SceneMappingFixtures
