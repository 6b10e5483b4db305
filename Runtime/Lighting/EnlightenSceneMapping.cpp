#include "Runtime/Lighting/EnlightenSceneMapping.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <algorithm>

namespace
{
bool RemapEntryLess(const std::pair<int, int>& a, const std::pair<int, int>& b)
{
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

bool MappingIndexInRange(int64_t index, int64_t count)
{
    return index >= 0 && index < count;
}

template<typename T>
void AppendMappingRecords(dynamic_array<T>& to, const dynamic_array<T>& from)
{
    for (const T& record : from)
        to.push_back(record);
}
} // namespace

EnlightenSceneMapping::EnlightenSceneMapping()
    : m_Renderers(kMemRenderer)
    , m_Systems(kMemRenderer)
    , m_Probesets(kMemRenderer)
    , m_SystemAtlases(kMemRenderer)
    , m_TerrainChunks(kMemRenderer)
    , m_SceneRanges(kMemRenderer)
    , m_RemapTable(kMemRenderer)
{
}

void EnlightenSceneMapping::BuildRemapTables()
{
    m_RemapTable.clear();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RemapTable.push_back(std::make_pair(m_Renderers[i].renderer.GetInstanceID(), static_cast<int>(i)));
    std::sort(m_RemapTable.begin(), m_RemapTable.end(), &RemapEntryLess);
    // One entry per id: the lowest index, first after the sort.
    m_RemapTable.erase(
        std::unique(m_RemapTable.begin(), m_RemapTable.end(),
            [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first == b.first; }),
        m_RemapTable.end());
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int instanceID) const
{
    const std::pair<int, int> key(instanceID, -1);
    const auto found = std::lower_bound(m_RemapTable.begin(), m_RemapTable.end(), key, &RemapEntryLess);
    if (found == m_RemapTable.end() || found->first != instanceID)
        return nullptr;
    return &m_Renderers[found->second];
}

Hash128 EnlightenSceneMapping::GetInstanceHash(int instanceID) const
{
    const EnlightenRendererInformation* entry = GetRendererInformation(instanceID);
    return entry != nullptr ? entry->instanceHash : Hash128();
}

Hash128 EnlightenSceneMapping::GetInputSystemHash(int instanceID) const
{
    const EnlightenRendererInformation* entry = GetRendererInformation(instanceID);
    if (entry == nullptr || !MappingIndexInRange(entry->systemId, m_Systems.size()))
        return Hash128();
    return m_Systems[entry->systemId].inputSystemHash;
}

Hash128 EnlightenSceneMapping::GetRadiosityHashForRenderer(const Object* object) const
{
    const EnlightenRendererInformation* entry = GetRendererInformation(object != nullptr ? object->GetInstanceID() : 0);
    if (entry == nullptr || !MappingIndexInRange(entry->systemId, m_Systems.size()))
        return Hash128();
    return m_Systems[entry->systemId].radiositySystemHash;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRenderersBegin(int systemIndex) const
{
    if (!MappingIndexInRange(systemIndex, m_Systems.size()))
        return nullptr;
    const unsigned first = m_Systems[systemIndex].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

int EnlightenSceneMapping::GetRenderersSize(int systemIndex) const
{
    if (!MappingIndexInRange(systemIndex, m_Systems.size()))
        return 0;
    return static_cast<int>(m_Systems[systemIndex].rendererSize);
}

const EnlightenTerrainChunksInformation* EnlightenSceneMapping::FindTerrainChunks(int terrainInstanceID) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRenderersBegin(chunks.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == terrainInstanceID)
            return &chunks;
    }
    return nullptr;
}

bool EnlightenSceneMapping::GetTerrainMainChunkSystemId(int& system, int terrainInstanceID, int* numX, int* numY) const
{
    const EnlightenTerrainChunksInformation* chunks = FindTerrainChunks(terrainInstanceID);
    if (chunks == nullptr)
        return false;
    system = chunks->firstSystemId;
    if (numX != nullptr)
        *numX = chunks->numChunksInX;
    if (numY != nullptr)
        *numY = chunks->numChunksInY;
    return true;
}

Hash128 EnlightenSceneMapping::GetTerrainInstanceHash(int terrainInstanceID) const
{
    const EnlightenTerrainChunksInformation* chunks = FindTerrainChunks(terrainInstanceID);
    if (chunks == nullptr)
        return GetInstanceHash(terrainInstanceID);
    return GetRenderersBegin(chunks->firstSystemId)->instanceHash;
}

bool EnlightenSceneMapping::GetTerrainChunkUVST(
    Vector4f& uvst, int terrainInstanceID, const Hash128& inputSystemHash) const
{
    const EnlightenTerrainChunksInformation* chunks = FindTerrainChunks(terrainInstanceID);
    if (chunks == nullptr || chunks->numChunksInX <= 0 || chunks->numChunksInY <= 0)
        return false;
    const int x = chunks->numChunksInX;
    const int y = chunks->numChunksInY;
    for (int j = 0; j < x * y; ++j)
    {
        const int system = chunks->firstSystemId + j;
        if (!MappingIndexInRange(system, m_Systems.size()))
            return false;
        if (m_Systems[system].inputSystemHash != inputSystemHash)
            continue;
        uvst = Vector4f(1.0f / x, 1.0f / y, static_cast<float>(j % x) / x, static_cast<float>(j / x) / y);
        return true;
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainNumChunks(int& x, int& y, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (MappingIndexInRange(chunks.firstSystemId, m_Systems.size())
            && m_Systems[chunks.firstSystemId].inputSystemHash == inputSystemHash)
        {
            x = chunks.numChunksInX;
            y = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

int EnlightenSceneMapping::GetSystemIdFromInputSystemHash(const Hash128& hash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return static_cast<int>(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetEnlightenSystemForInputSystemHash(const Hash128& hash) const
{
    const int index = GetSystemIdFromInputSystemHash(hash);
    return index >= 0 ? &m_Systems[index] : nullptr;
}

bool EnlightenSceneMapping::RadiositySystemExists(const Hash128& hash) const
{
    for (const EnlightenSystemInformation& system : m_Systems)
        if (system.radiositySystemHash == hash)
            return true;
    return false;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(
    const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !MappingIndexInRange(system->atlasIndex, m_SystemAtlases.size()))
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasForInputSystemHash(
    const Hash128& hash) const
{
    return GetSystemAtlas(GetEnlightenSystemForInputSystemHash(hash));
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    out.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        out.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& out) const
{
    out = m_Probesets;
}

Vector4f EnlightenSceneMapping::GetDynamicLightmapSTInSystem(
    const Renderer& renderer, const EnlightenRendererInformation& entry) const
{
    const Vector4f& s = entry.dynamicLightmapSTInSystem;
    if (!renderer.IsPartOfStaticBatch())
        return s;
    const Vector4f& own = renderer.GetLightmapST(kStaticLightmap);
    return Vector4f(s.x / own.x, s.y / own.y, s.z - s.x * own.z / own.x, s.w - s.y * own.w / own.y);
}

int EnlightenSceneMapping::FindSceneIndex(int sceneHandle) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
        if (m_SceneRanges[i].sceneHandle == sceneHandle)
            return static_cast<int>(i);
    return -1;
}

void EnlightenSceneMapping::SetSceneHandle(int sceneHandle)
{
    m_SceneRanges.clear();
    if (HasSystems())
        m_SceneRanges.push_back(LightmapSceneRange(sceneHandle, 0, GetSystemCount()));
}

void EnlightenSceneMapping::Append(int sceneHandle, const EnlightenSceneMapping& other)
{
    const int rendererBase = GetRendererCount();
    const int systemBase = GetSystemCount();
    const int atlasBase = GetSystemAtlasCount();
    const size_t terrainBase = m_TerrainChunks.size();
    m_SceneRanges.push_back(LightmapSceneRange(sceneHandle, systemBase, other.GetSystemCount()));
    AppendMappingRecords(m_Renderers, other.m_Renderers);
    AppendMappingRecords(m_Systems, other.m_Systems);
    AppendMappingRecords(m_SystemAtlases, other.m_SystemAtlases);
    AppendMappingRecords(m_TerrainChunks, other.m_TerrainChunks);
    for (size_t i = rendererBase; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systemBase;
    for (size_t i = systemBase; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += rendererBase;
        m_Systems[i].atlasIndex += atlasBase;
    }
    for (size_t i = atlasBase; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systemBase;
    for (size_t i = terrainBase; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systemBase;
    BuildRemapTables();
}

LightmapIndexShift EnlightenSceneMapping::Erase(int rangeIndex)
{
    LightmapIndexShift result;
    if (!MappingIndexInRange(rangeIndex, m_SceneRanges.size()))
        return result;
    const LightmapSceneRange range = m_SceneRanges[rangeIndex];
    // Ranges come from SetSceneHandle and Append, but keep to the systems there are.
    const int firstSystem = std::min(std::max(range.first, 0), GetSystemCount());
    const int systemCount = std::min(std::max(range.count, 0), GetSystemCount() - firstSystem);
    const bool wasLast = rangeIndex + 1 == static_cast<int>(m_SceneRanges.size());
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    if (systemCount == 0)
    {
        BuildRemapTables();
        return result;
    }

    const EnlightenSystemInformation& firstErased = m_Systems[firstSystem];
    const EnlightenSystemInformation& lastErased = m_Systems[firstSystem + systemCount - 1];
    const int rendererFirst = std::min<int>(firstErased.rendererIndex, GetRendererCount());
    const int rendererEnd = std::max(
        rendererFirst, std::min<int>(lastErased.rendererIndex + lastErased.rendererSize, GetRendererCount()));
    int atlasMin = firstErased.atlasIndex;
    int atlasMax = firstErased.atlasIndex;
    for (int i = firstSystem; i < firstSystem + systemCount; ++i)
    {
        atlasMin = std::min(atlasMin, m_Systems[i].atlasIndex);
        atlasMax = std::max(atlasMax, m_Systems[i].atlasIndex);
    }
    atlasMin = std::max(atlasMin, 0);
    atlasMax = std::min(atlasMax, GetSystemAtlasCount() - 1);
    const int atlasCount = std::max(atlasMax - atlasMin + 1, 0);
    const int rendererCount = rendererEnd - rendererFirst;

    m_Renderers.erase(m_Renderers.begin() + rendererFirst, m_Renderers.begin() + rendererEnd);
    m_Systems.erase(m_Systems.begin() + firstSystem, m_Systems.begin() + firstSystem + systemCount);
    if (atlasCount > 0)
        m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasMin, m_SystemAtlases.begin() + atlasMin + atlasCount);

    for (size_t i = rendererFirst; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= systemCount;
    for (size_t i = firstSystem; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= rendererCount;
        m_Systems[i].atlasIndex -= atlasCount;
    }
    for (size_t i = rangeIndex; i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= systemCount;
    for (size_t i = atlasCount > 0 ? atlasMin : m_SystemAtlases.size(); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= systemCount;
    dynamic_array<EnlightenTerrainChunksInformation> keptChunks(kMemRenderer);
    for (EnlightenTerrainChunksInformation chunks : m_TerrainChunks)
    {
        if (chunks.firstSystemId >= firstSystem && chunks.firstSystemId < firstSystem + systemCount)
            continue;
        if (chunks.firstSystemId >= firstSystem + systemCount)
            chunks.firstSystemId -= systemCount;
        keptChunks.push_back(chunks);
    }
    m_TerrainChunks = keptChunks;
    BuildRemapTables();

    if (!wasLast && atlasCount > 0)
    {
        result.firstShifted = atlasMax + 1;
        result.shift = -atlasCount;
    }
    return result;
}

bool EnlightenSceneMapping::IsConsistent(const char*& problem) const
{
    const int64_t renderers = GetRendererCount();
    const int64_t systems = GetSystemCount();
    const int64_t atlases = GetSystemAtlasCount();
    for (const EnlightenRendererInformation& renderer : m_Renderers)
    {
        if (!MappingIndexInRange(renderer.systemId, systems))
        {
            problem = "a renderer's system is outside the systems";
            return false;
        }
    }
    for (const EnlightenSystemInformation& system : m_Systems)
    {
        if (int64_t(system.rendererIndex) + system.rendererSize > renderers)
        {
            problem = "a system's renderers are outside the renderers";
            return false;
        }
        if (!MappingIndexInRange(system.atlasIndex, atlases))
        {
            problem = "a system's atlas is outside the atlases";
            return false;
        }
    }
    for (const EnlightenSystemAtlasInformation& atlas : m_SystemAtlases)
    {
        if (!MappingIndexInRange(atlas.firstSystemId, systems))
        {
            problem = "an atlas's first system is outside the systems";
            return false;
        }
    }
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (!MappingIndexInRange(chunks.firstSystemId, systems) || chunks.numChunksInX < 0 || chunks.numChunksInY < 0
            || chunks.firstSystemId + int64_t(chunks.numChunksInX) * chunks.numChunksInY > systems)
        {
            problem = "a terrain's chunks are outside the systems";
            return false;
        }
    }
    return true;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_SceneRanges.clear();
    m_RemapTable.clear();
}

void EnlightenSceneMapping::DropInconsistentMapping()
{
    const char* problem = "";
    if (IsConsistent(problem))
        return;
    ErrorStringMsg("The realtime GI scene mapping is inconsistent (%s); it is used empty.", problem);
    Clear();
}
