#pragma once

class Matrix4x4f;
struct ShaderPassContext;
struct Vector4f;

// True when two LOD fades draw alike: same sign and, for positive values, the same sixteenth;
// negative (cross-fade) values within 1e-6.
bool LodFadeEqual(float a, float b);

// The keywords by which receivers sample the light's shadows.
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed);
void SetNoShadowsKeywords(ShaderPassContext& context);

// The cascades' matrices, split distances and spheres as built-in shader values.
void SetCascadedShadowShaderParams(const Matrix4x4f* shadowMatrices, int cascadeCount, const float* splitDistances,
    const Vector4f* splitSpheres, ShaderPassContext& context);
