#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Tools/DataWriter/StoredObjects.h"

// RenderSettings (class 104) as a scene stores it, version 6: fog, ambient, the skybox material and
// the rest at their defaults.
struct StoredRenderSettings
{
    DECLARE_SERIALIZE(RenderSettings)
    bool m_Fog = false;
    ColorRGBAf m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    int m_FogMode = 3;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBAf m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    ColorRGBAf m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    ColorRGBAf m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    float m_AmbientIntensity = 1.0f;
    int m_AmbientMode = 3;
    StoredReference m_SkyboxMaterial;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    StoredReference m_HaloTexture;
    StoredReference m_SpotCookie;
    int m_DefaultReflectionMode = 0;
    int m_DefaultReflectionResolution = 128;
    int m_ReflectionBounces = 1;
    float m_ReflectionIntensity = 1.0f;
    StoredReference m_CustomReflection;
    float m_AmbientProbe[27] = {};
    StoredReference m_GeneratedSkyboxReflection;
    StoredReference m_Sun;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_Fog, "m_Fog");
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor");
        transfer.Transfer(m_FogMode, "m_FogMode");
        transfer.Transfer(m_FogDensity, "m_FogDensity");
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
        transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
        transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
        transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
        transfer.Transfer(m_AmbientMode, "m_AmbientMode");
        transfer.Align();
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
        transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
        transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
        transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
        transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
        transfer.Transfer(m_CustomReflection, "m_CustomReflection");
        for (float& coefficient : m_AmbientProbe)
            transfer.Transfer(coefficient, "sh");
        transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
        transfer.Transfer(m_Sun, "m_Sun");
    }
};
