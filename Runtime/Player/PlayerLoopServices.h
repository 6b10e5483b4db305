#pragma once

// What one frame needs of the layers above the player (the graphics device, the renderers and
// cameras, the screen, the scripting runtime). Each layer installs its part when it starts; while
// a part is missing the frame skips its steps.

// The graphics device as the frame drives it.
class PlayerLoopDevice
{
public:
    // 0 presents before the next update, 1 right after drawing; any other value never presents.
    virtual int GetPresentMode() = 0;
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() = 0;
    virtual bool IsInsideFrame() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Turns the inverted projection off and shows the back buffer.
    virtual void PresentFrame() = 0;
    virtual void ResetFrameStats() = 0;
    virtual void EndGeometryJobFrame() = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetSRGBWrite(bool enabled) = 0;
    virtual void SetStereoTarget(int eye) = 0;
    // Moves the dynamic vertex buffers on to the next frame.
    virtual void SwapDynamicVBOBuffers() = 0;
    virtual int GetMaxSupportedVSyncCount() = 0;

protected:
    ~PlayerLoopDevice() { }
};

// The frame's steps that belong to higher layers. Every step does nothing until overridden.
class PlayerLoopSteps
{
public:
    virtual void AsyncUploadTimeSlicedUpdate() { }
    virtual void UpdateWebStreams() { }
    virtual void NotifyInvisibleRenderers() { }
    virtual void GarbageCollectRenderBuffers(int unusedFrames) { (void)unusedFrames; }
    virtual void ProcessMouseInWindow() { }
    // The managed mouse-event sender, asked for when the game uses mouse events.
    virtual void SendMouseEvents() { }
    virtual void UpdateAllRenderers() { }
    virtual void UpdateAllSkinnedMeshes() { }
    virtual void BatchModeUpdate() { }
    virtual void RenderOffscreenCameras() { }
    virtual void SetBackBufferActive() { }
    virtual void RenderCameras() { }
    virtual void RenderSoftwareCursor() { }
    virtual bool IsStereoscopic() { return false; }
    virtual void TakeScreenShots() { }
    virtual void ClearIntermediateRenderers() { }
    // True when a pending resolution change was applied.
    virtual bool ApplyRequestedResolution() { return false; }
    // Empties the GUI event queue.
    virtual void ClearGUIEvents();
    virtual void HandleShadersWithErrors() { }
    // The current resolution's refresh rate in Hz; 0 when unknown.
    virtual int GetRefreshRate() { return 0; }

protected:
    ~PlayerLoopSteps() { }
};

// Null removes them.
void SetPlayerLoopDevice(PlayerLoopDevice* device);
PlayerLoopDevice* GetPlayerLoopDevice();
void SetPlayerLoopSteps(PlayerLoopSteps* steps);
PlayerLoopSteps* GetPlayerLoopSteps();
