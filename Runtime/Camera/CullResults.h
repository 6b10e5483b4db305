#pragma once

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Camera/Scene/RendererType.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowedLight.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Lighting/Records/ActiveLights.h"

class Camera;
class Shader;

class BaseRenderer;
namespace Umbra
{
class Tome;
}

// The outcome of one camera's cull, handed to its render: what scene culling found visible, the
// renderers it told, the lights that reach what it sees, and what the camera set up for it.
struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Clears what the last cull left; with occlusion data sizes the static list to its objects and
    // gives it a visibility that the occlusion query writes into.
    void Init(const Umbra::Tome* occlusionData);
    // Sizes the other lists (and the static one without a visibility) to the renderer lists.
    void InitDynamic(const RendererCullData* lists);
    // Lets go of the output, the visibility and the lights and empties the visible nodes; the lists
    // keep their memory for the next cull until the results are destroyed.
    void Release();
    // Makes these results what new ones would be, their lists' memory kept: the cameras of one
    // frame, culled and rendered one after another, share one set. A member added here is put back
    // to its first value there too.
    void Reset();
    // A new entry for a light that casts shadows this frame; ReleaseShadowedLights frees them all.
    ShadowedLight& AddShadowedLight();
    void ReleaseShadowedLights();

    JobFence occlusionFence;
    JobFence sceneFence;
    CullingOutput sceneCullingOutput;
    JobFence prepareFence;
    dynamic_array<VisibleNode> nodes { kMemTempJobAlloc };
    // Renderers whose game object handles "OnWillRenderObject".
    dynamic_array<BaseRenderer*> willRenderRenderers { kMemTempJobAlloc };
    // Per renderer type, filled only for types with callbacks registered.
    dynamic_array<BaseRenderer*> visibleByType[kRendererTypeCount];
    dynamic_array<LODDataArray> lodDataArrays { kMemTempJobAlloc };
    // The terrains' tree renderers of this cull, the renderer list culling reads as its trees.
    dynamic_array<SceneNode, 4> treeSceneNodes { kMemTempJobAlloc };
    dynamic_array<AABB, 4> treeBoundingBoxes { kMemTempJobAlloc };
    SceneCullingParameters sceneCullParameters;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
    bool isCulled = false;
    // Culling found an active directional light that casts shadows.
    bool hasShadowedDirectionalLight = false;
    ActiveLights activeLights;
    // Node i's ranked lights are perObjectLights[perObjectLightOffsets[i], perObjectLightOffsets[i + 1]);
    // both stay empty when the camera asked for no per-object lights.
    dynamic_array<CulledLight> perObjectLights { kMemTempJobAlloc };
    dynamic_array<uint32_t> perObjectLightOffsets { kMemTempJobAlloc };
    ShadowCullData shadowCullData;
    // Indexed by an active light's shadowedLightIndex.
    dynamic_array<ShadowedLight*> shadowedLights { kMemTempJobAlloc };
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
