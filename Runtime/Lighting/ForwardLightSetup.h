#pragma once

class Matrix4x4f;
class SharedLightData;
struct ActiveLight;
struct ForwardLightsBlock;
struct GfxVertexLight;
struct ShaderPassContext;

// The vertex-lit passes take up to eight lights.
enum
{
    kMaxVertexLights = 8
};

// The built-in light values and light-type keywords of the forward passes.
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
void SetupForwardAddLight(const SharedLightData& light, float scale, ShaderPassContext& context);
// The light's colour, scaled, and its cookie or attenuation texture as "_LightTexture0".
void SetupLightShaderProperties(const SharedLightData& light, float scale, ShaderPassContext& context);
// The vertex-lit passes' lights: the first eight records, their colours faded by the records.
void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context);
// Up to eight lights in view space, and the light-type keyword the vertex-lit shaders need.
void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context);
// Enables the keyword of the light's type ("SPOT", "DIRECTIONAL", "POINT", or a cookie form).
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
// World to light space for spot and point lights and cookie-lit directional lights; others leave
// out unchanged.
void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out);
