#pragma once

#include "Runtime/Camera/Scene/RendererCullData.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class IndexList;
struct CullingOutput;
struct LODDataArray;
namespace Umbra
{
class Tome;
}

// What a cull is given about the view: planes, layers and distances, and what LOD selection
// needs. Built by the camera for its own cull, by the shadow code for caster culling.
struct CullingParameters
{
    enum
    {
        kMaxPlanes = 10,
        kLayerCount = 32,
        // Room for the planes packed four to a group (10 rounded up to 12, four vectors a group).
        kOptimizedPlaneVectors = 12
    };
    // How the per-layer far distances are measured.
    enum LayerCull
    {
        kLayerCullNone = 0,
        kLayerCullPlanar = 1,
        kLayerCullSpherical = 2
    };

    bool isOrthographic = false;
    // The camera position LOD distances are measured from.
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int cameraPixelHeight = 0;
    // Planes 0-5 the frustum (5 the far plane), further ones user clip planes; inside is positive.
    Plane cullingPlanes[kMaxPlanes] = {};
    int cullingPlaneCount = 0;
    unsigned cullingMask = 0;
    // In spherical mode 0 means no limit.
    float layerFarCullDistances[kLayerCount] = {};
    int layerCull = kLayerCullNone;
    // Only in a directional light's caster culling: the negated light direction.
    Vector3f lightDir = Vector3f(0.0f, 0.0f, 0.0f);
    // cullingPlanes packed for the four-wide plane tests, rebuilt by SetCullingPlanes.
    PlaneLanes optimizedPlanes[kOptimizedPlaneVectors] = {};
    int optimizedPlaneCount = 0;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f viewPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float occlusionQueryThreshold = 0.0f;
};

// Called on each filtered block of a list culled by frustum or occlusion buffer.
typedef void (*CustomCullCallback)(const SceneNode* nodes, const AABB* bounds, IndexList& visible, void* userData);

// What a camera's whole scene cull is given beyond the view.
struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount] = {};
    // One per LOD group manager, indexed by a node's manager index.
    const LODDataArray* lodDataArrays = nullptr;
    int lodDataArrayCount = 0;
    bool isForwardPath = true;
    bool cullLights = false;
    int renderingPath = 1;
    // Copied from the camera; culling does not read it.
    int cameraType = 1;
    // Asked for by the camera; culling uses occlusion only when the data is there too.
    bool useOcclusionCulling = false;
    CullingOutput* sceneCullingOutput = nullptr;
    const Umbra::Tome* umbraTome = nullptr;
    const uint8_t* portalStates = nullptr;
    // Null in the player; set, the occlusion query runs as one job.
    void* umbraDebugRenderer = nullptr;
    uint32_t umbraQueryFlags = 0;
    CustomCullCallback customCullCallback = nullptr;
    void* customCullUserData = nullptr;
};
