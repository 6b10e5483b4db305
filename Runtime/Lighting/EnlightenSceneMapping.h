#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Lighting/LightmapSceneRange.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeHash128.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <utility>

class Object;
class Renderer;

// One renderer's place in a realtime-GI system: its system, its scale and offset inside the
// system's lightmap and its instance hash.
struct EnlightenRendererInformation
{
    DECLARE_SERIALIZE(EnlightenRendererInformation)

    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
    int systemId = -1;
    Hash128 instanceHash;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

// A system: its contiguous renderers and its place in an atlas.
struct EnlightenSystemInformation
{
    DECLARE_SERIALIZE(EnlightenSystemInformation)

    unsigned int rendererIndex = 0;
    unsigned int rendererSize = 0;
    int atlasIndex = -1;
    int atlasOffsetX = 0;
    int atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    DECLARE_SERIALIZE(EnlightenSystemAtlasInformation)

    int atlasSize = 0;
    Hash128 atlasHash;
    int firstSystemId = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

// A terrain's chunks: the numChunksInX x numChunksInY systems from firstSystemId, row by row.
struct EnlightenTerrainChunksInformation
{
    DECLARE_SERIALIZE(EnlightenTerrainChunksInformation)

    int firstSystemId = -1;
    int numChunksInX = 0;
    int numChunksInY = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// Ties a scene's renderers and terrains to the systems, atlases and probe sets of realtime global
// illumination, baked with the scene, and keeps those ties when scenes are added and removed.
// Nothing here computes lighting.
class EnlightenSceneMapping
{
public:
    DECLARE_SERIALIZE(EnlightenSceneMapping)

    EnlightenSceneMapping();

    // Lookups: null, -1, 0 or the zero hash when nothing matches.
    const EnlightenRendererInformation* GetRendererInformation(int instanceID) const;
    Hash128 GetInstanceHash(int instanceID) const;
    Hash128 GetInputSystemHash(int instanceID) const;
    Hash128 GetRadiosityHashForRenderer(const Object* object) const;
    const EnlightenRendererInformation* GetRenderersBegin(int systemIndex) const;
    int GetRenderersSize(int systemIndex) const;
    bool GetTerrainMainChunkSystemId(int& system, int terrainInstanceID, int* numX, int* numY) const;
    Hash128 GetTerrainInstanceHash(int terrainInstanceID) const;
    bool GetTerrainChunkUVST(Vector4f& uvst, int terrainInstanceID, const Hash128& inputSystemHash) const;
    bool GetTerrainNumChunks(int& x, int& y, const Hash128& inputSystemHash) const;
    int GetSystemIdFromInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemInformation* GetEnlightenSystemForInputSystemHash(const Hash128& hash) const;
    bool RadiositySystemExists(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasForInputSystemHash(const Hash128& hash) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const;
    // The entry's scale-offset, with a statically batched renderer's own lightmap scale-offset
    // divided out.
    Vector4f GetDynamicLightmapSTInSystem(const Renderer& renderer, const EnlightenRendererInformation& entry) const;
    int FindSceneIndex(int sceneHandle) const;

    // The systems become one range of that scene (none without systems).
    void SetSceneHandle(int sceneHandle);
    // Adds the other scene's renderers, systems, atlases and terrain chunks, their indices moved
    // past the current ones; its probe sets are not added.
    void Append(int sceneHandle, const EnlightenSceneMapping& other);
    // Removes a scene's share; says how the realtime lightmap (atlas) indices move.
    LightmapIndexShift Erase(int rangeIndex);

    // Whether every index inside the mapping stays inside its array; problem names the first fault.
    bool IsConsistent(const char*& problem) const;
    void Clear();

    int GetRendererCount() const { return static_cast<int>(m_Renderers.size()); }
    int GetSystemCount() const { return static_cast<int>(m_Systems.size()); }
    int GetSystemAtlasCount() const { return static_cast<int>(m_SystemAtlases.size()); }
    bool HasSystems() const { return !m_Systems.empty(); }
    const dynamic_array<LightmapSceneRange>& GetSceneRanges() const { return m_SceneRanges; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;

    // Sorts the instance-id table again; run after the arrays changed.
    void BuildRemapTables();

private:
    // A read mapping whose indices point outside its arrays is emptied, with an error.
    void DropInconsistentMapping();
    const EnlightenTerrainChunksInformation* FindTerrainChunks(int terrainInstanceID) const;

    dynamic_array<LightmapSceneRange> m_SceneRanges;
    // (renderer instance id, index into m_Renderers), sorted by id, one entry per id.
    dynamic_array<std::pair<int, int>> m_RemapTable;
};

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if (TransferFunction::IsReading())
    {
        DropInconsistentMapping();
        BuildRemapTables();
    }
}
