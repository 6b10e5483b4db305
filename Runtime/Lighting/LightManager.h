#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/Records/SharedLightData.h"

class RuntimeLight;

// The process-wide list of enabled lights that culling walks, in the order they were enabled.
class LightManager
{
public:
    static void InitializeClass();
    static void CleanupClass();

    // Appends the light; a light already listed moves to the end.
    void AddLight(RuntimeLight* light);
    void RemoveLight(RuntimeLight* light);
    const dynamic_array<RuntimeLight*>& GetLights() const { return m_Lights; }
    // The listed lights of that type that light the layer; a layer of 32 or more matches none.
    dynamic_array<RuntimeLight*> GetLights(int type, int layer) const;

private:
    dynamic_array<RuntimeLight*> m_Lights { kMemRenderer };
};

// Null before InitializeClass and after CleanupClass.
LightManager* GetLightManagerPtr();

// A light made in code: it owns one reference on its data and unshares the data before every
// change, so that a frame holding the old snapshot keeps it unchanged.
class RuntimeLight
{
public:
    explicit RuntimeLight(LightType type);
    ~RuntimeLight();
    RuntimeLight(const RuntimeLight&) = delete;
    RuntimeLight& operator=(const RuntimeLight&) = delete;

    const SharedLightData& GetData() const { return *m_Data; }
    // The data to change, copied first when a frame still holds it; call Precalc() after.
    SharedLightData& GetWritableData();
    // Recomputes the derived colour and vertex-light values.
    void Precalc() { GetWritableData().Precalc(); }

    // Enabled lights are listed in the light manager.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }

    void SetTransform(const Matrix4x4f& localToWorldWithoutScale);
    void SetColor(const ColorRGBAf& color);
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    void SetShadowType(int type) { GetWritableData().m_Shadows.m_Type = type; }

private:
    SharedLightData* m_Data;
    bool m_Enabled = false;
};

bool IsLightValidToRender(const SharedLightData& light);
// Whether a light takes part in a camera's culling with that layer mask.
bool IsLightActiveForCulling(const SharedLightData& light, uint32_t cullingMask);
// Grey-scale colour times intensity.
float GetLightImportance(const SharedLightData& light);
// The brightest light that is not "not important", shadowed lights counting sixteen times; ties
// keep the earlier light. -1 when there is none.
int FindBrightestLightIndex(const SharedLightData* const* lights, int count);
