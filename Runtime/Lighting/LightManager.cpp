#include "Runtime/Lighting/LightManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>

namespace
{
LightManager* s_LightManager = nullptr;
}

void LightManager::InitializeClass()
{
    if (s_LightManager == nullptr)
        s_LightManager = VELTO_NEW(LightManager, kMemRenderer);
}

void LightManager::CleanupClass()
{
    VELTO_DELETE(s_LightManager, kMemRenderer);
}

LightManager* GetLightManagerPtr()
{
    return s_LightManager;
}

void LightManager::AddLight(RuntimeLight* light)
{
    RemoveLight(light);
    m_Lights.push_back(light);
}

void LightManager::RemoveLight(RuntimeLight* light)
{
    RuntimeLight** found = std::find(m_Lights.begin(), m_Lights.end(), light);
    if (found != m_Lights.end())
        m_Lights.erase(found);
}

dynamic_array<RuntimeLight*> LightManager::GetLights(int type, int layer) const
{
    dynamic_array<RuntimeLight*> result(kMemRenderer);
    if (layer < 0 || layer >= 32)
        return result;
    for (RuntimeLight* light : m_Lights)
    {
        const SharedLightData& data = light->GetData();
        if (data.m_Type == type && (data.m_CullingMask & (1u << layer)) != 0)
            result.push_back(light);
    }
    return result;
}

RuntimeLight::RuntimeLight(LightType type)
    : m_Data(VELTO_NEW(SharedLightData, kMemRenderer)(kMemRenderer))
{
    m_Data->Reset();
    m_Data->m_Type = type;
    m_Data->Precalc();
}

RuntimeLight::~RuntimeLight()
{
    SetEnabled(false);
    m_Data->MainThreadCleanup();
    m_Data->Release();
}

SharedLightData& RuntimeLight::GetWritableData()
{
    if (m_Data->GetRefCount() != 1)
    {
        SharedLightData* copy = m_Data->Clone(m_Data->GetMemoryLabel());
        m_Data->Release();
        m_Data = copy;
    }
    return *m_Data;
}

void RuntimeLight::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    if (enabled)
        manager->AddLight(this);
    else
        manager->RemoveLight(this);
}

void RuntimeLight::SetTransform(const Matrix4x4f& localToWorldWithoutScale)
{
    GetWritableData().SetTransform(localToWorldWithoutScale);
    Precalc();
}

void RuntimeLight::SetColor(const ColorRGBAf& color)
{
    GetWritableData().m_Color = color;
    Precalc();
}

void RuntimeLight::SetIntensity(float intensity)
{
    GetWritableData().m_Intensity = std::min(std::max(intensity, 0.0f), 8.0f);
    Precalc();
}

bool IsLightValidToRender(const SharedLightData& light)
{
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    return true;
}

bool IsLightActiveForCulling(const SharedLightData& light, uint32_t cullingMask)
{
    if (GetLightmapModeForRender(light) == kLightmapModeBaked)
        return false;
    if ((light.m_CullingMask & cullingMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    return IsLightValidToRender(light);
}

float GetLightImportance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.m_Intensity;
}

int FindBrightestLightIndex(const SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestValue = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        float value = GetLightImportance(*lights[i]);
        if (lights[i]->m_Shadows.m_Type != kShadowNone)
            value *= 16.0f;
        if (value > bestValue && lights[i]->m_RenderMode != kLightRenderModeNotImportant)
        {
            best = i;
            bestValue = value;
        }
    }
    return best;
}
