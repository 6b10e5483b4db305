#pragma once

class Camera;

// The managed camera class's static events, called when the scripting runtime is up.
enum CameraManagedEvent
{
    kCameraEventPreCull,
    kCameraEventPreRender,
    kCameraEventPostRender
};

void FireManagedCameraEvent(CameraManagedEvent event, Camera& camera);
