#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class Camera;
class RenderingCommandBuffer;
struct ShaderPassContext;

// Where a camera's frame runs the command buffers attached to it.
enum RenderCameraEventType
{
    kCameraEventPreDepthTexture = 0,
    kCameraEventPostDepthTexture = 1,
    kCameraEventPreDepthNormalsTexture = 2,
    kCameraEventPostDepthNormalsTexture = 3,
    kCameraEventPreOpaque = 10,
    kCameraEventPostOpaque = 11,
    kCameraEventPreOpaqueEffects = 12,
    kCameraEventPostOpaqueEffects = 13,
    kCameraEventPreSkybox = 14,
    kCameraEventPostSkybox = 15,
    kCameraEventPreTransparent = 16,
    kCameraEventPostTransparent = 17,
    kCameraEventPreEffects = 18,
    kCameraEventPostEffects = 19,
    kCameraEventPostAll = 20,
    kRenderCameraEventCount = 23
};

// For each event of its owner, the attached command buffers in order; one reference held per
// attachment.
class RenderEventsContext
{
public:
    explicit RenderEventsContext(int eventCount);
    // Every buffer is copied into a buffer of the copy's own.
    RenderEventsContext(const RenderEventsContext& other);
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;
    ~RenderEventsContext();

    // A null buffer is refused with an error.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer);
    // Every attachment of the buffer to the event goes, each with its reference.
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    const dynamic_array<RenderingCommandBuffer*>& GetCommandBuffers(int event) const { return m_Events[event]; }
    int GetCommandBufferCount() const;
    int GetEventCount() const { return m_EventCount; }
    void ExecuteCommandBuffers(int event, ShaderPassContext& context);
    // Hands back the temporaries every buffer acquired in its replays.
    void ReleaseTempRTs();

private:
    bool IsValidEvent(int event) const { return event >= 0 && event < m_EventCount; }

    dynamic_array<RenderingCommandBuffer*>* m_Events;
    int m_EventCount;
};

// Replays the buffers a camera attached to the event, when it has any.
void ExecuteCameraCommandBuffers(Camera& camera, int event, ShaderPassContext& context);
