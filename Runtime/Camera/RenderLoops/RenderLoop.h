#pragma once

#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/RenderLoops/BuiltinRenderTextureType.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Camera;
class ImageFilters;
class RenderLoop;
class RenderTexture;
struct CullResults;
struct ShaderPassContext;

// What the forward loop and its helpers read of the camera's frame.
struct RenderLoopContext
{
    Camera* camera = nullptr;
    // Valid only while the loop runs.
    CullResults* cullResults = nullptr;
    // The maps rendered this camera frame, by light; the loop's own, emptied after the frame.
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera;
    Rectf renderRect;
    Vector3f cameraPosition;
    bool sortOrthographic = false;
    bool renderImmediateObjects = false;
    bool hasReplacementShader = false;
    int firstQueue = 0;
    int endQueue = 0;
    RenderLoop* renderLoop = nullptr;
    // Kept from list to list and frame to frame.
    LightmapDecodeHints lightmapDecodeHints;
};

enum
{
    kRenderingPathVertexLit = 0,
    kRenderingPathForward = 1,
    kRenderingPathPrePass = 2,
    kRenderingPathDeferred = 3,
    kOpaqueQueueEnd = 2501,
    kTransparentQueueEnd = 5000
};

// One camera's loop: its visible renderers become entries per material slot, split at queue
// 2500 into an opaque and a transparent list, drawn with the skybox and the opaque-only effects
// between them.
class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    void PrepareFrame(bool renderImmediateObjects, bool hasReplacementShader);

    RenderLoopContext& GetContext() { return m_Context; }
    dynamic_array<RenderObjectData>& GetOpaqueObjects() { return m_Opaque; }
    dynamic_array<RenderObjectData>& GetTransparentObjects() { return m_Transparent; }
    RenderTexture* GetTempBuffer(BuiltinRenderTextureType type) const { return m_TempBuffers[type]; }
    void SetTempBuffer(BuiltinRenderTextureType type, RenderTexture* texture)
    {
        m_TempBuffers[type] = texture;
        m_TempBufferSlots |= 1u << type;
    }
    // Hands the held buffers back to the temporary pool, in slot order, and forgets them.
    void ReleaseTempBuffers();

private:
    RenderLoopContext m_Context;
    // Beside the context, whose lines the frame has just read: the emptiness test every camera
    // makes at its end then reads no other block.
    ShadowMapCache m_ShadowMapCache;
    dynamic_array<RenderObjectData> m_Opaque;
    dynamic_array<RenderObjectData> m_Transparent;
    RenderTexture* m_TempBuffers[kBuiltinRenderTextureTypeCount];
    // The slots set since they were last forgotten: the others are null, and a frame that sets
    // none (nearly every one) neither clears nor searches the array.
    uint32_t m_TempBufferSlots = 0;

    void ForgetTempBuffers();
};

RenderLoop* CreateRenderLoop(Camera& camera);
// Null is accepted.
void DeleteRenderLoop(RenderLoop* loop);
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cullResults, ShaderPassContext& context,
    bool renderImmediateObjects);
// Runs one group of the camera's image effects with the camera events around it.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool opaqueOnly, ShaderPassContext& context);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture);
// Type 1 answers the active render target whatever its slot holds.
RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type);
// Hands the temporary buffers and the frame's shadow maps back and forgets its grab textures.
void CleanupAfterRenderLoop(RenderLoop& loop);

// Makes the camera road draw scenes through the render loop (class initialisation).
void InstallRenderLoop();
void UninstallRenderLoop();
