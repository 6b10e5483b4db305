#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightmapSceneRange.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class AwakeFromLoadQueue;
class LightProbes;
class Texture2D;

// A scene's baked lightmap pair.
struct LightmapData
{
    DECLARE_SERIALIZE(LightmapData)

    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

struct LightmapIDData
{
    TextureID lightmap = 0;
    TextureID indirectLightmap = 0;
};

struct RealtimeLightmapIDData
{
    TextureID textures[3] = { 0, 0, 0 };
};

// The realtime-GI settings of a scene.
struct GISettings
{
    DECLARE_SERIALIZE(GISettings)

    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    // 0 realtime, 1 baked.
    unsigned int m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    bool IsRealtimeEnvironmentLighting() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A scene's lightmaps, light probes, realtime-GI settings and scene mapping. Merges the share of
// additively loaded scenes and removes it again when they unload, moving the lightmap indices of
// the renderers that point past it.
class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)

public:
    enum
    {
        kMaxLightmaps = 65533,
        // Lightmap indices from here up mean no lightmap and never move.
        kFirstNoLightmapIndex = 0xFFFE
    };

    LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    void ClearLightmaps();
    void Rebuild();
    const dynamic_array<LightmapIDData>& GetLightmapIDs() const { return m_LightmapIDs; }
    void SetDynamicGILightmapTextures(const RealtimeLightmapIDData* records, int count);
    const dynamic_array<RealtimeLightmapIDData>& GetDynamicGILightmapIDs() const { return m_RealtimeLightmapIDs; }
    // Refuses (with an error) what would pass the lightmap limit.
    bool AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    LightmapIndexShift RemoveLightmaps(int sceneHandle);
    void SetStaticLightmapSceneHandle(int sceneHandle);
    void SetSceneHandle(int sceneHandle);
    const dynamic_array<LightmapSceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }

    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }
    int GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetGIWorkflowMode(int mode) { m_GIWorkflowMode = mode; }
    int GetGIWorkflowMode() const { return m_GIWorkflowMode; }

    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    void SetLightProbes(LightProbes* probes);
    LightProbes* GetLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    bool AreLightProbesBaked() const;
    // The probes' lookups with the realtime weight of the GI settings; an asset must be set.
    void GetInterpolatedLightProbe(const Vector3f& position, int& tetrahedron, SphericalHarmonicsL2& out) const;
    void GetNonInterpolatedLightProbe(int probeIndex, SphericalHarmonicsL2& out) const;

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    void SetEnlightenSceneMapping(const EnlightenSceneMapping& mapping) { m_EnlightenSceneMapping = mapping; }

    // The scene callbacks: a loaded scene's share is merged (additive loads) or becomes the only
    // one; an unloaded scene's share leaves.
    void OnSceneLoaded(int sceneHandle, AwakeFromLoadQueue& queue, int loadMode);
    void OnSceneUnloaded(int sceneHandle);
    void MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue);

private:
    // A scene mapping switch the realtime-GI workflow no longer offers turns baked.
    void ApplyWorkflowFix();

    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int m_LightmapsMode;
    GISettings m_GISettings;
    int m_RuntimeCPUUsage;

    int m_GIWorkflowMode;
    dynamic_array<LightmapIDData> m_LightmapIDs;
    dynamic_array<RealtimeLightmapIDData> m_RealtimeLightmapIDs;
    dynamic_array<LightmapSceneRange> m_LightmapSceneRanges;
};

// The active scene's lightmap settings, or null.
LightmapSettings* GetLightmapSettingsPtr();
LightmapSettings& GetLightmapSettings();
// The current settings' realtime-GI settings, the defaults without any.
const GISettings& GetGISettings();
// The light probes of the lightmap settings, or null.
LightProbes* GetLightProbes();
void RegisterClass_LightmapSettings();
