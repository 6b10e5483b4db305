#include "Runtime/Lighting/LightmapSettings.h"

#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IEnlighten.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureDecodeValues.h"

IMPLEMENT_OBJECT_CLASS(LightmapSettings)

namespace
{
// The additive load modes.
const int kLightmapAdditiveLoadModes[] = { 1, 5 };
// The workflow mode this player no longer runs, and the one it becomes.
const int kRetiredGIWorkflowMode = 2;
const int kBakedGIWorkflowMode = 1;

TextureID LightmapTextureIDOrBlack(const PPtr<Texture2D>& texture)
{
    const Texture2D* resolved = texture.Resolve();
    if (resolved == nullptr)
        resolved = builtintex::GetBlackTexture();
    // Before the built-in textures exist there is no black one either.
    return resolved != nullptr ? resolved->GetTextureID() : 0;
}

// Moves an index that points at a lightmap (below 0xFFFE) by shift when it is at least first.
int ShiftLightmapIndex(int index, int first, int shift)
{
    if (index >= LightmapSettings::kFirstNoLightmapIndex || index < first)
        return index;
    return index + shift;
}

void ShiftRendererLightmapIndex(BaseRenderer& renderer, LightmapType type, int first, int shift)
{
    const int index = renderer.GetLightmapIndexRaw(type);
    const int shifted = ShiftLightmapIndex(index, first, shift);
    if (shifted != index)
        renderer.SetLightmapIndexIntNoDirty(shifted, type);
}

// The terrain manager remaps through plain functions: the shifts of the erase in progress.
LightmapIndexShift s_TerrainStaticShift;
LightmapIndexShift s_TerrainRealtimeShift;

int RemapTerrainStaticLightmapIndex(int index)
{
    return ShiftLightmapIndex(index, s_TerrainStaticShift.firstShifted, s_TerrainStaticShift.shift);
}

int RemapTerrainRealtimeLightmapIndex(int index)
{
    return ShiftLightmapIndex(index, s_TerrainRealtimeShift.firstShifted, s_TerrainRealtimeShift.shift);
}

void LightmapSceneLoadedCallback(int sceneHandle, AwakeFromLoadQueue& queue, SceneLoadingMode mode)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->OnSceneLoaded(sceneHandle, queue, mode);
}

void LightmapSceneUnloadedCallback(int sceneHandle)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->OnSceneUnloaded(sceneHandle);
}
} // namespace

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool dynamicEnvironment = true;
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
    }
}

void RegisterClass_LightmapSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDLightmapSettings, &LightmapSettings::RegisterClass,
        &LightmapSettings::InitializeClass, nullptr, &LightmapSettings::CleanupClass);
}

void LightmapSettings::InitializeClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (!callbacks.afterLoadedSceneAwake.IsRegistered(&LightmapSceneLoadedCallback))
        callbacks.afterLoadedSceneAwake.Register(&LightmapSceneLoadedCallback);
    if (!callbacks.sceneUnloaded.IsRegistered(&LightmapSceneUnloadedCallback))
        callbacks.sceneUnloaded.Register(&LightmapSceneUnloadedCallback);
}

void LightmapSettings::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterLoadedSceneAwake.Unregister(&LightmapSceneLoadedCallback);
    callbacks.sceneUnloaded.Unregister(&LightmapSceneUnloadedCallback);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    // Test programs may stand another object of the class id in the slot.
    return dynamic_cast<LightmapSettings*>(GetManagerPtrFromContext(kLightmapSettings));
}

LightmapSettings& GetLightmapSettings()
{
    return *GetLightmapSettingsPtr();
}

const GISettings& GetGISettings()
{
    // Without a scene's settings the defaults apply.
    static const GISettings s_Defaults;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetGISettings() : s_Defaults;
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Lightmaps(kMemRenderer)
    , m_LightmapsMode(1)
    , m_RuntimeCPUUsage(25)
    , m_GIWorkflowMode(kBakedGIWorkflowMode)
    , m_LightmapIDs(kMemRenderer)
    , m_RealtimeLightmapIDs(kMemRenderer)
    , m_LightmapSceneRanges(kMemRenderer)
{
}

LightmapSettings::~LightmapSettings() { }

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Rebuild();
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::ApplyWorkflowFix()
{
    if (m_GIWorkflowMode != kRetiredGIWorkflowMode)
        return;
    m_GIWorkflowMode = kBakedGIWorkflowMode;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    m_LightmapSceneRanges.clear();
    Rebuild();
}

void LightmapSettings::ClearLightmaps()
{
    m_Lightmaps.clear();
    m_LightmapSceneRanges.clear();
    Rebuild();
    SetDynamicGILightmapTextures(nullptr, 0);
}

void LightmapSettings::Rebuild()
{
    m_LightmapIDs.resize_uninitialized(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapIDs[i].lightmap = LightmapTextureIDOrBlack(m_Lightmaps[i].m_Lightmap);
        m_LightmapIDs[i].indirectLightmap = LightmapTextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap);
    }
}

void LightmapSettings::SetDynamicGILightmapTextures(const RealtimeLightmapIDData* records, int count)
{
    m_RealtimeLightmapIDs.clear();
    if (records != nullptr && count > 0)
        m_RealtimeLightmapIDs.assign(records, records + count);
}

bool LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    if (lightmaps.empty())
        return true;
    if (m_Lightmaps.size() + lightmaps.size() > static_cast<size_t>(kMaxLightmaps))
    {
        ErrorStringMsg("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
            static_cast<int>(lightmaps.size()), static_cast<int>(kMaxLightmaps));
        return false;
    }
    const int first = static_cast<int>(m_Lightmaps.size());
    for (const LightmapData& lightmap : lightmaps)
        m_Lightmaps.push_back(lightmap);
    m_LightmapSceneRanges.push_back(LightmapSceneRange(sceneHandle, first, static_cast<int>(lightmaps.size())));
    Rebuild();
    return true;
}

LightmapIndexShift LightmapSettings::RemoveLightmaps(int sceneHandle)
{
    LightmapIndexShift result;
    size_t rangeIndex = 0;
    while (rangeIndex < m_LightmapSceneRanges.size() && m_LightmapSceneRanges[rangeIndex].sceneHandle != sceneHandle)
        ++rangeIndex;
    if (rangeIndex == m_LightmapSceneRanges.size())
        return result;
    const LightmapSceneRange range = m_LightmapSceneRanges[rangeIndex];
    const int lightmapCount = static_cast<int>(m_Lightmaps.size());
    const int first = std::min(std::max(range.first, 0), lightmapCount);
    const int count = std::min(std::max(range.count, 0), lightmapCount - first);
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + first + count);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + rangeIndex);
    for (size_t i = rangeIndex; i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].first -= count;
    Rebuild();
    if (rangeIndex < m_LightmapSceneRanges.size() && count > 0)
    {
        result.firstShifted = first + count;
        result.shift = -count;
    }
    return result;
}

void LightmapSettings::SetStaticLightmapSceneHandle(int sceneHandle)
{
    if (m_Lightmaps.empty())
        return;
    m_LightmapSceneRanges.clear();
    m_LightmapSceneRanges.push_back(LightmapSceneRange(sceneHandle, 0, static_cast<int>(m_Lightmaps.size())));
}

void LightmapSettings::SetSceneHandle(int sceneHandle)
{
    m_EnlightenSceneMapping.SetSceneHandle(sceneHandle);
    SetStaticLightmapSceneHandle(sceneHandle);
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture2D* first = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Resolve();
    if (first == nullptr)
        return GetTextureDecodeValues(0, 0);
    const int colorSpaceFlag = GetActiveColorSpace() == kLinearColorSpace ? first->GetStoredColorSpace() : 0;
    return GetTextureDecodeValues(first->GetUsageMode(), colorSpaceFlag);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        return Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    return Vector4f(5.0f, 1.0f / 2.2f, 0.0f, 0.0f);
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    m_LightProbes = probes;
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Resolve();
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetNumTetrahedra() > 0;
}

bool LightmapSettings::AreLightProbesBaked() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetNumProbes() > 0;
}

void LightmapSettings::GetInterpolatedLightProbe(
    const Vector3f& position, int& tetrahedron, SphericalHarmonicsL2& out) const
{
    Vector4f weights;
    float t = 0.0f;
    GetLightProbes()->GetInterpolatedLightProbe(
        position, m_GISettings.m_IndirectOutputScale, tetrahedron, weights, t, out);
}

void LightmapSettings::GetNonInterpolatedLightProbe(int probeIndex, SphericalHarmonicsL2& out) const
{
    GetLightProbes()->GetCombinedProbe(probeIndex, m_GISettings.m_IndirectOutputScale, out);
}

void LightmapSettings::OnSceneLoaded(int sceneHandle, AwakeFromLoadQueue& queue, int loadMode)
{
    if (loadMode == kLightmapAdditiveLoadModes[0] || loadMode == kLightmapAdditiveLoadModes[1])
        MergeLightmapData(sceneHandle, queue);
    else
        SetSceneHandle(sceneHandle);
    if (IEnlighten* enlighten = GetIEnlighten())
        enlighten->OnSceneLoaded(sceneHandle);
}

void LightmapSettings::MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    for (const AwakeFromLoadQueue::Item& item : queue.GetItems(AwakeFromLoadQueue::kManagersQueue))
    {
        loaded = dynamic_cast<LightmapSettings*>(item.object);
        if (loaded != nullptr)
            break;
    }
    if (loaded == nullptr || loaded == this)
        return;

    const EnlightenSceneMapping& loadedMapping = loaded->m_EnlightenSceneMapping;
    if (!loaded->m_Lightmaps.empty() || loadedMapping.HasSystems())
    {
        if (loaded->m_LightmapsMode != m_LightmapsMode)
            WarningStringMsg("The loaded level has a different lightmaps mode than the current one. Current: %d. "
                             "Loaded: %d. Will use: %d.",
                m_LightmapsMode, loaded->m_LightmapsMode, m_LightmapsMode);

        // The limit is tested before any renderer moves: refused lightmaps leave the loaded
        // renderers without lightmaps instead of pointing at another scene's.
        const bool fits = m_Lightmaps.size() + loaded->m_Lightmaps.size() <= static_cast<size_t>(kMaxLightmaps);
        const int lightmapOffset = static_cast<int>(m_Lightmaps.size());
        const int atlasOffset = m_EnlightenSceneMapping.GetSystemAtlasCount();
        if (!fits || lightmapOffset != 0 || atlasOffset != 0)
        {
            for (const AwakeFromLoadQueue::Item& item :
                queue.GetItems(AwakeFromLoadQueue::kGameObjectAndComponentQueue))
            {
                Renderer* renderer = dynamic_cast<Renderer*>(item.object);
                if (renderer == nullptr)
                    continue;
                if (fits)
                    ShiftRendererLightmapIndex(*renderer, kStaticLightmap, 0, lightmapOffset);
                else if (renderer->GetLightmapIndexRaw(kStaticLightmap) < kFirstNoLightmapIndex)
                    renderer->SetLightmapIndexIntNoDirty(-1, kStaticLightmap);
                ShiftRendererLightmapIndex(*renderer, kDynamicLightmap, 0, atlasOffset);
            }
            if (ITerrainManager* terrains = GetITerrainManager())
                terrains->OffsetLightmapIndices(queue, fits ? lightmapOffset : 0, atlasOffset);
        }
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps);
        if (loadedMapping.HasSystems())
            m_EnlightenSceneMapping.Append(sceneHandle, loadedMapping);
    }

    LightProbes* probes = loaded->GetLightProbes();
    if (probes != nullptr && probes->GetNumProbes() > 0)
        SetLightProbes(probes);
}

void LightmapSettings::OnSceneUnloaded(int sceneHandle)
{
    LightmapIndexShift realtime;
    const int rangeIndex = m_EnlightenSceneMapping.FindSceneIndex(sceneHandle);
    if (rangeIndex >= 0)
    {
        realtime = m_EnlightenSceneMapping.Erase(rangeIndex);
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->RefreshAfterSceneErased();
    }
    const LightmapIndexShift baked = RemoveLightmaps(sceneHandle);
    if (baked.shift == 0 && realtime.shift == 0)
        return;

    Velto::RendererScene& scene = Velto::GetRendererScene();
    for (int i = 0; i < scene.GetNodeCount(); ++i)
    {
        BaseRenderer* renderer = scene.GetRenderer(i);
        if (renderer == nullptr)
            continue;
        ShiftRendererLightmapIndex(*renderer, kStaticLightmap, baked.firstShifted, baked.shift);
        ShiftRendererLightmapIndex(*renderer, kDynamicLightmap, realtime.firstShifted, realtime.shift);
    }
    if (ITerrainManager* terrains = GetITerrainManager())
    {
        s_TerrainStaticShift = baked;
        s_TerrainRealtimeShift = realtime;
        terrains->OffsetLightmapIndices(&RemapTerrainStaticLightmapIndex, &RemapTerrainRealtimeLightmapIndex);
    }
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    if (transfer.IsVersionSmallerOrEqual(3))
        m_LightmapsMode = 1;
    ApplyWorkflowFix();
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
