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

LightListElement::LightListElement(MemLabelIdentifier label)
    : m_LightData(VELTO_NEW(SharedLightData, label)(label))
{
}

LightListElement::~LightListElement()
{
    CleanupLightData();
}

void LightListElement::CleanupLightData()
{
    if (m_LightData == nullptr)
        return;
    m_LightData->MainThreadCleanup();
    m_LightData->Release();
    m_LightData = nullptr;
}

SharedLightData& LightListElement::UnshareLightData() const
{
    if (m_LightData->GetRefCount() != 1)
    {
        SharedLightData* copy = m_LightData->Clone(m_LightData->GetMemoryLabel());
        m_LightData->Release();
        m_LightData = copy;
    }
    return *m_LightData;
}

void LightManager::AddLight(LightListElement* light)
{
    RemoveLight(light);
    m_Lights.push_back(light);
    light->m_Listed = true;
}

void LightManager::RemoveLight(LightListElement* light)
{
    if (!light->m_Listed)
        return;
    light->m_Listed = false;
    LightListElement** found = std::find(m_Lights.begin(), m_Lights.end(), light);
    if (found != m_Lights.end())
        m_Lights.erase(found);
}

bool LightManager::IsListed(const LightListElement* light) const
{
    return std::find(m_Lights.begin(), m_Lights.end(), light) != m_Lights.end();
}

dynamic_array<LightListElement*> LightManager::GetLights(int type, int layer) const
{
    dynamic_array<LightListElement*> result(kMemRenderer);
    if (layer < 0 || layer >= 32)
        return result;
    for (LightListElement* light : m_Lights)
    {
        const SharedLightData& data = light->GetLightData();
        if (data.m_Type == type && (data.m_CullingMask & (1u << layer)) != 0)
            result.push_back(light);
    }
    return result;
}

RuntimeLight::RuntimeLight(LightType type)
    : LightListElement(kMemRenderer)
{
    SharedLightData& data = GetWritableData();
    data.Reset();
    data.m_Type = type;
    data.Precalc();
}

RuntimeLight::~RuntimeLight()
{
    SetEnabled(false);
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

const LightListElement* FindBrightestDirectionalLight(bool onlyActive)
{
    const LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return nullptr;
    dynamic_array<const LightListElement*> candidates(kMemTempAlloc);
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    for (const LightListElement* light : manager->GetLights())
    {
        const SharedLightData& lightData = light->GetLightData();
        if (lightData.m_Type != kLightDirectional)
            continue;
        if (onlyActive && !IsLightActiveForCulling(lightData, 0xFFFFFFFFu))
            continue;
        candidates.push_back(light);
        data.push_back(&lightData);
    }
    const int best = FindBrightestLightIndex(data.data(), static_cast<int>(data.size()));
    return best >= 0 ? candidates[best] : nullptr;
}
