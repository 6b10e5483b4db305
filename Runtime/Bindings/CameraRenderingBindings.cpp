// Camera: the camera lists, rendering on demand, replacement shaders, target buffers, copying,
// command buffers on camera events and the mouse-event raycast.
#include "VeltoEngineCameraBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/CameraMouseRay.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Camera> RenderingCameraArg;

// Standalone renders: 2 renders now; 8 leaves the render state the render set in place.
const unsigned kStandaloneRenderFlags = 2;
const unsigned kStandaloneRenderDontRestore = 8;
const int kMaxScriptTargetBuffers = 8;

// The cameras in the order scripts see them: every on-screen camera, then every off-screen one.
std::vector<Camera*> AllCameras()
{
    std::vector<Camera*> cameras;
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return cameras;
    for (const RenderManager::CameraList* list : { &manager->GetOnscreenCameras(), &manager->GetOffscreenCameras() })
        for (const PPtr<Camera>& camera : *list)
            if (Camera* live = camera)
                cameras.push_back(live);
    return cameras;
}

// The surface and source texture of a script's render buffer.
RenderSurfaceHandle SurfaceOfBuffer(const ScriptingRenderBuffer& buffer, RenderTexture*& source)
{
    ScriptRenderTargetHooks& hooks = GetScriptRenderTargetHooks();
    source = buffer.renderTextureInstanceID != 0 && hooks.findRenderTexture != nullptr
        ? hooks.findRenderTexture(buffer.renderTextureInstanceID)
        : nullptr;
    return RenderSurfaceHandle(buffer.surface);
}

void SetCameraTargets(
    Camera& camera, int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth)
{
    RenderSurfaceHandle surfaces[kMaxScriptTargetBuffers];
    RenderTexture* sources[kMaxScriptTargetBuffers + 1] = {};
    for (int index = 0; index < count; ++index)
        surfaces[index] = SurfaceOfBuffer(colors[index], sources[index]);
    RenderTexture* depthSource = nullptr;
    const RenderSurfaceHandle depthSurface = SurfaceOfBuffer(depth, depthSource);
    camera.SetTargetBuffersScript(count, surfaces, depthSurface, sources);
}

// Event values index the camera's event slots; any other is refused and changes nothing.
bool CheckCameraEvent(int evt)
{
    if (evt >= 0 && evt < kRenderCameraEventCount)
        return true;
    Scripting::RaiseArgumentException(
        "Invalid camera event %d: the events are 0 to %d", evt, kRenderCameraEventCount - 1);
    return false;
}

template<class Change>
void ChangeCameraEvents(RenderingCameraArg self, int evt, Change change)
{
    Camera* camera = self.GetReference();
    if (camera != nullptr && CheckCameraEvent(evt))
        change(camera->GetRenderEventsContext());
}
} // namespace

// ---- target buffers ----
void Camera_CUSTOM_SetTargetBuffersImpl(
    RenderingCameraArg self, ScriptingRenderBuffer& color, ScriptingRenderBuffer& depth)
{
    if (Camera* camera = self.GetReference())
        SetCameraTargets(*camera, 1, &color, depth);
}
void Camera_CUSTOM_SetTargetBuffersMRTImpl(RenderingCameraArg self, MonoArray* color, ScriptingRenderBuffer& depth)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr)
        return;
    const int count = color != nullptr ? ScriptingArrayCount(color) : 0;
    if (count < 1 || count > kMaxScriptTargetBuffers)
    {
        ErrorString("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    SetCameraTargets(*camera, count, ScriptingArrayElements<ScriptingRenderBuffer>(color), depth);
}

// ---- camera lists ----
MonoObject* Camera_Get_Custom_PropCurrent()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetCurrentCamera()) : nullptr;
}
MonoArray* Camera_Get_Custom_PropAllCameras()
{
    const std::vector<Camera*> cameras = AllCameras();
    MonoArray* array = scripting_array_new(
        GetCoreScriptingClasses().camera, static_cast<int>(sizeof(MonoObject*)), static_cast<int>(cameras.size()));
    for (size_t index = 0; index < cameras.size(); ++index)
        mono_array_setref(array, index, Scripting::ScriptingWrapperFor(cameras[index]));
    return array;
}
int Camera_Get_Custom_PropAllCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr
        ? static_cast<int>(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size())
        : 0;
}
int Camera_CUSTOM_GetAllCameras(MonoArray* cameras)
{
    if (cameras == nullptr)
    {
        Scripting::RaiseNullException("cameras");
        return 0;
    }
    const std::vector<Camera*> all = AllCameras();
    const int length = ScriptingArrayCount(cameras);
    if (length < Camera_Get_Custom_PropAllCamerasCount())
    {
        Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of "
                                          "cameras. Use Camera.allCamerasCount to get the needed size.");
        return 0;
    }
    for (int index = 0; index < length; ++index)
        mono_array_setref(cameras, index,
            index < static_cast<int>(all.size()) ? Scripting::ScriptingWrapperFor(all[index]) : nullptr);
    return static_cast<int>(all.size());
}

// ---- rendering on demand ----
void Camera_CUSTOM_Render(RenderingCameraArg self)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kStandaloneRenderFlags, nullptr, std::string());
}
void Camera_CUSTOM_RenderWithShader(
    RenderingCameraArg self, ReadOnlyScriptingObjectOfType<Shader> shader, const ICallString& replacementTag)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kStandaloneRenderFlags, shader.GetPtr(), ICallStringToUTF8(replacementTag));
}
void Camera_CUSTOM_RenderDontRestore(RenderingCameraArg self)
{
    if (Camera* camera = self.GetReference())
        camera->StandaloneRender(kStandaloneRenderFlags | kStandaloneRenderDontRestore, nullptr, std::string());
}
void Camera_CUSTOM_SetupCurrent(RenderingCameraArg cur)
{
    Camera* camera = cur.GetPtr();
    if (camera == nullptr)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        return;
    }
    camera->StandaloneSetup(GetSharedPassContext());
}
bool Camera_CUSTOM_Internal_RenderToCubemapRT(
    RenderingCameraArg self, ReadOnlyScriptingObjectOfType<RenderTexture> cubemap, int faceMask)
{
    RenderTexture* texture = cubemap.GetPtr();
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    Camera* camera = self.GetReference();
    return camera != nullptr && camera->StandaloneRenderToCubemap(texture, faceMask);
}
bool Camera_CUSTOM_Internal_RenderToCubemapTexture(
    RenderingCameraArg self, ReadOnlyScriptingObjectOfType<Cubemap> cubemap, int faceMask)
{
    Cubemap* texture = cubemap.GetPtr();
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    Camera* camera = self.GetReference();
    return camera != nullptr && camera->StandaloneRenderToCubemap(texture, faceMask);
}

// ---- copying ----
void Camera_CUSTOM_CopyFrom(RenderingCameraArg self, RenderingCameraArg other)
{
    Camera* source = other.GetPtr();
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    if (Camera* camera = self.GetReference())
        camera->CopyFrom(*source);
}

// ---- command buffers ----
void Camera_CUSTOM_AddCommandBuffer(RenderingCameraArg self, int evt, CommandBufferArg buffer)
{
    ChangeCameraEvents(self, evt, [&](RenderEventsContext& events) { events.AddCommandBuffer(evt, buffer.GetPtr()); });
}
void Camera_CUSTOM_RemoveCommandBuffer(RenderingCameraArg self, int evt, CommandBufferArg buffer)
{
    ChangeCameraEvents(
        self, evt, [&](RenderEventsContext& events) { events.RemoveCommandBuffer(evt, buffer.GetPtr()); });
}
void Camera_CUSTOM_RemoveCommandBuffers(RenderingCameraArg self, int evt)
{
    ChangeCameraEvents(self, evt, [&](RenderEventsContext& events) { events.RemoveCommandBuffers(evt); });
}
MonoArray* Camera_CUSTOM_GetCommandBuffers(RenderingCameraArg self, int evt)
{
    Camera* camera = self.GetReference();
    if (camera == nullptr || !CheckCameraEvent(evt))
        return nullptr;
    const RenderEventsContext* events = camera->GetRenderEventsContextIfAny();
    return NewCommandBufferArray(events != nullptr ? &events->GetCommandBuffers(evt) : nullptr);
}
int Camera_Get_Custom_PropCommandBufferCount(RenderingCameraArg self)
{
    Camera* camera = self.GetReference();
    const RenderEventsContext* events = camera != nullptr ? camera->GetRenderEventsContextIfAny() : nullptr;
    return events != nullptr ? events->GetCommandBufferCount() : 0;
}

// ---- mouse events ----
MonoObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry(
    RenderingCameraArg self, const Ray& ray, float distance, int layerMask, int queryTriggerInteraction)
{
    const QueryTriggerInteraction triggers = static_cast<QueryTriggerInteraction>(queryTriggerInteraction);
    return CastMouseRay<RaycastHit>(self, GetRaycastInterface(), ray, distance,
        [triggers, distance](IRaycast& physics, const Ray& cast, int mask, RaycastHit& hit)
        { return physics.Raycast(cast, distance, mask, triggers, hit); });
}
