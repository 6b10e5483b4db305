#pragma once

#include <cstdint>

struct CullingGroupEvent;

// The managed side of culling groups: events go to the static "SendEvents" of the scripting
// class with the group's managed owner, and collector handles are freed through the runtime.
// Both do nothing while the runtime is not running.
void SendCullingGroupEventsToScripts(uint32_t ownerHandle, const CullingGroupEvent* events, int count);
void FreeCullingGroupScriptingHandle(uint32_t handle);
