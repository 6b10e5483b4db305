#pragma once

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Shadows/ShadowCasterRecords.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <vector>

class RenderTexture;
struct ActiveLight;
struct CullResults;

// Everything one light's shadow map needs, shared with the render thread that draws it. It is
// reference counted: whoever is done with it releases it, and the last release frees it.
struct ShadowMapJobHeader : public GfxDeviceAsyncCommand::Arg
{
    enum
    {
        kMaxCascades = 4
    };

    const CullResults* cullResults = nullptr;
    const ActiveLight* light = nullptr;
    ShadowCullData shadowCullData;
    MinMaxAABB receiverBounds;
    int width = 0;
    int height = 0;
    bool isCube = false;
    int resolutionShift = 0;
    int format = 3;
    MinMaxAABB castersInViewBounds;
    // The casters flattened: each caster's nodeIndex is its node here, whose references go with
    // the header.
    RenderNodeQueue renderNodes;
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> casterParts;
    int lightType = 0;
    float lightRange = 0.0f;
    int shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    Vector3f lightPos = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f lightDir = Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f shadowMatrices[kMaxCascades];
    RenderTexture* shadowMap = nullptr;
    ShaderPassContext passContext;
    JobFence fence;
    ShadowCascadeInfo cascades[kMaxCascades];
    Vector4f splitSpheres[kMaxCascades];
    float splitDistances[kMaxCascades + 1] = {};
    float splitFractions[kMaxCascades + 1] = {};
    int tilesAcross = 1;
    int tilesDown = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int cascadeCounter = 0;
    int cascadeCount = 1;
    Matrix4x4f cubeViewMatrices[6];
    Matrix4x4f cubeProjMatrices[6];
    Matrix4x4f spotViewMatrix = Matrix4x4f::identity;
    Matrix4x4f spotProjMatrix = Matrix4x4f::identity;
    float cameraFieldOfView = 60.0f;
    float cameraAspect = 1.0f;
};
