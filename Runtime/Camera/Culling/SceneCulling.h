#pragma once

#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class AABB;
class BaseRenderer;
class Camera;
struct CullResults;
struct JobFence;
struct SceneNode;
struct Vector4f;
struct VisibleNode;

// Stores the planes and their count and packs them for the four-wide tests.
void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count);

// The cheap tests: layer bit, renderer, pending removal, LOD level against the group's mask.
bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters);
// The per-layer cull distance.
bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);

// Fills list with the indices of [begin, end) that pass the fast test.
void ProcessIndexListIsNodeVisibleStep1(
    const SceneCullingParameters& parameters, const SceneNode* nodes, int begin, int end, IndexList& list);
// Keeps the entries that pass the slow test, in place.
void ProcessIndexListIsNodeVisibleStep2(
    const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
// Keeps the entries that pass both, in place.
void ProcessIndexListIsNodeVisibleInOut(
    const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);

// Keeps the entries whose bounds meet every culling plane, in place.
void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
// Sets bit in the state of each sphere of [begin, end) inside every plane; clears it for the others
// when clearWhenOutside.
void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, unsigned begin,
    unsigned end, uint8_t* states, uint8_t bit, bool clearWhenOutside);
// Fills list with the indices of [begin, end) whose bounds meet every culling plane.
void CullShadowCastersWithoutUmbra(
    IndexList& list, const CullingParameters& parameters, const AABB* bounds, int begin, int end);

// The occlusion query for the static list, when the output uses occlusion; a failed query turns
// occlusion off for the whole frame.
void CullStaticSceneWithUmbra(JobFence& fence, const SceneCullingParameters& parameters, CullingOutput& output);
// Culls all five lists into the output.
void CullDynamicScene(
    JobFence& fence, JobFence& predecessor, const SceneCullingParameters& parameters, CullingOutput& output);
// Builds the visible nodes and the lists of renderers to tell, from the culled output.
void PrepareSceneNodes(CullResults& results);
// With the renderer scene's additions and removals deferred, sends "OnWillRenderObject".
void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);
void CacheTransformInfoFor(VisibleNode& node);
// The node's cross-fade in its LOD group as the parameters' LOD data give it; 0 outside a group.
float CalculateNodeLODFade(const SceneNode& node, const SceneCullingParameters& parameters);

// The whole cull of a camera: lists, visible nodes, notifications and per-type callbacks.
void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results);
// A camera that renders only its own one-frame renderers: every one of them is visible.
void CullIntermediateRenderersOnly(const SceneCullingParameters& parameters, CullResults& results);
