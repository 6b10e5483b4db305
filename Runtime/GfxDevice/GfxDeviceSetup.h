#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Object;

// Device-creation flags.
enum GfxCreateDeviceFlags
{
    kGfxCreateThreaded = 1,
    kGfxCreateRealDeviceFlag = 2,
    kGfxCreateDirect = 4,
    kGfxCreateClientWithoutRealDevice = 8,
    kGfxCreateWorkerNotThreaded = 16,
    kGfxCreateDoNotInstall = 32
};

// 0 forces direct mode, 1 a render thread, 2 a client without one, 3 the automatic rule.
extern int g_ForcedGfxThreadingMode;
extern int g_ForcedGfxRenderer;
extern int g_ForcedGLLevel;
extern int g_RequestedGLLevel;

// Decides the renderer and the threading, creates the device stack, installs it (unless flag 32)
// and finishes the device-dependent start-up. Null when even the default renderer fails.
GfxDevice* InitializeGfxDevice(unsigned flags);
// The real device of a unified-GL kind (8, 11, 17) through the installed factory, the null device
// for kind 4 (nothing drawn) through its own; null otherwise.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool flag);
// Flag 4: the real device itself, no client. Otherwise a device client (an installed client
// factory replaces it, for tests), null when its real device cannot be made.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags);
void DestroyGfxDevice();
void DestroyRealGfxDevice();
void ParseGfxDeviceArgs();
void RecreateSkinnedMeshResources();

bool IsThreadableGfxDevice(GfxDeviceRenderer renderer);
bool IsUnifiedGLRenderer(GfxDeviceRenderer renderer);
const char* GetGfxDeviceTypeName(GfxDeviceRenderer renderer);

// What higher layers and the devices still to come install: the OpenGL ES device its creation,
// a replacement of the device client's creation, the texture and mesh layers their steps of start-up and
// reload. A missing one is skipped (a missing factory creates nothing).
struct GfxDeviceSetupHooks
{
    GfxDevice* (*createRealDevice)(GfxDeviceRenderer renderer, bool flag) = nullptr;
    GfxDevice* (*createNullDevice)() = nullptr;
    GfxDevice* (*createClientDevice)(GfxDeviceRenderer renderer, unsigned flags) = nullptr;
    int (*processorCount)() = nullptr; // the system's count when not installed
    void (*initializeRenderTextures)() = nullptr; // map set up, back buffer made active
    void (*cleanupRenderTextures)() = nullptr;
    void (*unloadSkinnedMesh)(Object* renderer) = nullptr;
    void (*reloadSkinnedMesh)(Object* renderer) = nullptr;
};
GfxDeviceSetupHooks& GetGfxDeviceSetupHooks();
