#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;
class Shader;

// The camera-facing part of what scene culling is given.
struct CullingParameters
{
    enum
    {
        kMaxPlanes = 10,
        kLayerCount = 32
    };
    // How the per-layer far distances are measured.
    enum LayerCull
    {
        kLayerCullNone = 0,
        kLayerCullPlanar = 1,
        kLayerCullSpherical = 2
    };

    bool isOrthographic = false;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxPlanes] = {};
    int cullingPlaneCount = 0;
    unsigned cullingMask = 0;
    float layerFarCullDistances[kLayerCount] = {};
    int layerCull = kLayerCullNone;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
};

// What the camera adds for the whole scene cull.
struct SceneCullingParameters : CullingParameters
{
    int cameraType = 1;
    int renderingPath = 1;
    bool isForwardPath = true;
    bool cullLights = false;
    bool useOcclusionCulling = false;
    // A callback of a cube-map render's caller, handed on to culling untouched.
    void* customCullCallback = nullptr;
    void* customCullUserData = nullptr;
};

// The outcome of one camera's cull, handed to its render. The scene's visible nodes, lights and
// shadow casters belong to the scene culling that fills them (sceneData); the camera only needs
// to know the cull happened and with which replacement.
struct CullResults
{
    SceneCullingParameters sceneCullParameters;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
    bool isCulled = false;
    // Culling found an active directional light that casts shadows.
    bool hasShadowedDirectionalLight = false;
    void* sceneData = nullptr;
};

// What Camera::Cull builds and CustomCull reads.
struct CameraCullingParameters
{
    enum
    {
        kCullFlagForceEvenIfCameraIsNotActive = 1,
        kCullFlagOcclusionCull = 2,
        kCullFlagNeedsLighting = 4
    };

    explicit CameraCullingParameters(Camera& cullingCamera, unsigned cullFlags)
        : camera(&cullingCamera)
        , flags(cullFlags)
    {
    }

    Camera* camera;
    Shader* explicitShaderReplace = nullptr;
    int explicitShaderReplaceTagID = -1;
    unsigned flags;
};
