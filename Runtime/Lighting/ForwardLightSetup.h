#pragma once

class Matrix4x4f;
class SharedLightData;
struct ForwardLightsBlock;
struct ShaderPassContext;

// The built-in light values and light-type keywords of the forward passes.
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
void SetupForwardAddLight(const SharedLightData& light, float scale, ShaderPassContext& context);
// Enables the keyword of the light's type ("SPOT", "DIRECTIONAL", "POINT", or a cookie form).
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
// World to light space for spot and point lights and cookie-lit directional lights; others leave
// out unchanged.
void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out);
