#include "Runtime/Lighting/Records/SharedLightData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Player/QualitySettings.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kLightDataPi = 3.14159265358979323846f;

float ClampLightValue(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// The light's colour scaled by its intensity, in linear space when the project renders in it.
ColorRGBAf VertexLightColor(const SharedLightData& light)
{
    ColorRGBAf color(light.m_Color.r * light.m_Intensity, light.m_Color.g * light.m_Intensity,
        light.m_Color.b * light.m_Intensity, light.m_Color.a * light.m_Intensity);
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    return color;
}

void CalculateVertexLightData(const SharedLightData& light, GfxVertexLight& out)
{
    const Vector3f position = light.GetPosition();
    const Vector3f forward = light.GetDirection();
    out.type = light.m_Type;
    switch (light.m_Type)
    {
    case kLightSpot:
        out.position = Vector4f(position.x, position.y, position.z, 1.0f);
        out.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        out.spotAngle = light.m_SpotAngle;
        out.quadAtten = 25.0f / (light.m_Range * light.m_Range);
        break;
    case kLightDirectional:
        out.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        out.spotAngle = -1.0f;
        out.quadAtten = 0.0f;
        out.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        break;
    case kLightPoint:
        out.position = Vector4f(position.x, position.y, position.z, 1.0f);
        out.spotAngle = -1.0f;
        out.quadAtten = 25.0f / (light.m_Range * light.m_Range);
        out.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        break;
    default:
        break;
    }
    out.color = VertexLightColor(light);
    out.range = light.m_Range;
}
} // namespace

SharedLightData::SharedLightData(MemLabelIdentifier label)
    : ThreadSharedObject(label)
{
    UpdateSpotAngleValues();
}

SharedLightData::~SharedLightData()
{
    VELTO_DELETE(m_RenderEvents, GetMemoryLabel());
}

SharedLightData* SharedLightData::Clone(MemLabelIdentifier label) const
{
    SharedLightData* copy = VELTO_NEW(SharedLightData, label)(label);
    copy->m_InstanceID = m_InstanceID;
    copy->m_Color = m_Color;
    copy->m_CullingMask = m_CullingMask;
    copy->m_Type = m_Type;
    copy->m_Intensity = m_Intensity;
    copy->m_Range = m_Range;
    copy->m_SpotAngle = m_SpotAngle;
    copy->m_CookieSize = m_CookieSize;
    copy->m_CotanHalfSpotAngle = m_CotanHalfSpotAngle;
    copy->m_InvCosHalfSpotAngle = m_InvCosHalfSpotAngle;
    copy->m_RenderMode = m_RenderMode;
    copy->m_Lightmapping = m_Lightmapping;
    copy->m_HasCookie = m_HasCookie;
    copy->m_DrawHalo = m_DrawHalo;
    copy->m_ActuallyLightmapped = m_ActuallyLightmapped;
    copy->m_Cookie = m_Cookie;
    copy->m_Shadows = m_Shadows;
    copy->m_VertexLight = m_VertexLight;
    copy->m_FinalColor = m_FinalColor;
    copy->m_LocalToWorld = m_LocalToWorld;
    copy->m_WorldToLocal = m_WorldToLocal;
    copy->m_UnsupportedTypeReported = m_UnsupportedTypeReported;
    copy->m_ReportedUnsupportedType = m_ReportedUnsupportedType;
    copy->m_RenderEvents = m_RenderEvents != nullptr ? m_RenderEvents->Clone() : nullptr;
    return copy;
}

void SharedLightData::Reset()
{
    m_Shadows = ShadowSettings();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    UpdateSpotAngleValues();
    m_RenderMode = kLightRenderModeAuto;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_Lightmapping = 4;
    m_CullingMask = 0xFFFFFFFFu;
    m_FinalColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void SharedLightData::UpdateSpotAngleValues()
{
    const float halfAngle = m_SpotAngle * 0.5f / 360.0f * 2.0f * kLightDataPi;
    m_CotanHalfSpotAngle = std::cos(halfAngle) / std::sin(halfAngle);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(halfAngle);
}

void SharedLightData::SetTransform(const Matrix4x4f& localToWorldWithoutScale)
{
    m_LocalToWorld = localToWorldWithoutScale;
    if (!Matrix4x4f::Invert_General3D(m_LocalToWorld, m_WorldToLocal))
        m_WorldToLocal = Matrix4x4f::identity;
}

void SharedLightData::Precalc()
{
    m_HasCookie = m_Cookie != nullptr;
    m_FinalColor = ColorRGBAf(GammaToLinearSpace(m_Intensity * m_Color.r), GammaToLinearSpace(m_Intensity * m_Color.g),
        GammaToLinearSpace(m_Intensity * m_Color.b), m_Intensity * m_Color.a);
    UpdateSpotAngleValues();
    CalculateVertexLightData(*this, m_VertexLight);
}

void SharedLightData::KeepFiniteValues()
{
    for (float* channel : { &m_Color.r, &m_Color.g, &m_Color.b, &m_Color.a })
        *channel = FiniteStoredOr(*channel, 1.0f, "Light colour", m_InstanceID);
    m_Intensity = FiniteStoredOr(m_Intensity, 1.0f, "Light intensity", m_InstanceID);
    m_Range = FiniteStoredOr(m_Range, 10.0f, "Light range", m_InstanceID);
}

void SharedLightData::CheckConsistency()
{
    KeepFiniteValues();
    m_Type = std::min(std::max(m_Type, static_cast<int>(kLightSpot)), static_cast<int>(kLightArea));
    const int modeBits = m_Lightmapping & 7;
    const bool oneModeBit = modeBits == 1 || modeBits == 2 || modeBits == 4;
    if (!oneModeBit || (m_Lightmapping & ~7) != 0)
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    m_SpotAngle = ClampLightValue(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = ClampLightValue(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = ClampLightValue(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = ClampLightValue(m_Shadows.m_NearPlane, std::min(0.01f * m_Range, 0.1f), 10.0f);
}

int SharedLightData::GetFinalShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

void SharedLightData::InvokeCommandBuffer(RenderLightEventType event, ShaderPassContext& context) const
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->Execute(event, context);
}

void SharedLightData::SetRenderEvents(LightRenderEvents* events)
{
    if (events == m_RenderEvents)
        return;
    VELTO_DELETE(m_RenderEvents, GetMemoryLabel());
    m_RenderEvents = events;
}

void SharedLightData::MainThreadCleanup()
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->RemoveAll();
}

int GetLightmapModeForRender(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return kLightmapModeBaked;
    if (!light.m_ActuallyLightmapped)
        return kLightmapModeRealtime;
    return light.m_Lightmapping == 1 ? kLightmapModeMixed : kLightmapModeBaked;
}
