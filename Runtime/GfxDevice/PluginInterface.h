#pragma once

#include "Runtime/Core/ExportMacros.h"

#include <cstdint>

// The registry through which native plug-ins find the engine's interfaces (and add their own),
// each under a 128-bit GUID, and the graphics interface the engine registers there.

struct VeltoInterfaceGUID
{
    uint64_t high;
    uint64_t low;

    // By the high half, then the low half, both unsigned.
    bool LessThan(const VeltoInterfaceGUID& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
};

// The opaque base of every interface object; the registry never looks inside.
struct IVeltoInterface
{
};

// The registry's function table, handed to plug-ins when they load.
struct IVeltoInterfaces
{
    IVeltoInterface* (*GetInterface)(const VeltoInterfaceGUID& guid);
    // Adds the pair when the GUID is absent; an existing entry stays.
    void (*RegisterInterface)(const VeltoInterfaceGUID& guid, IVeltoInterface* ptr);
};

// Device events: 0 the device has been initialised, 1 it is being shut down. An int, so that a
// plug-in's callback is the engine's device-event callback type itself.
typedef int VeltoGfxDeviceEventType;
enum
{
    kVeltoGfxDeviceEventInitialize = 0,
    kVeltoGfxDeviceEventShutdown = 1
};
typedef void (*VeltoGfxDeviceEventCallback)(VeltoGfxDeviceEventType eventType);

struct IVeltoGraphics : IVeltoInterface
{
    int (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(VeltoGfxDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(VeltoGfxDeviceEventCallback callback);
};

constexpr VeltoInterfaceGUID kVeltoGraphicsInterfaceGUID = { 0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL };

VELTO_EXPORT_C IVeltoInterfaces* GetVeltoInterfaces();

// The runtime's start-up and clean-up steps: the registry at order -1, the graphics interface
// at order 0.
void InitializeVeltoInterfaceRegistry();
void CleanupVeltoInterfaceRegistry();
void RegisterGraphicsInterface();

// Raises a device event: on event 0 the renderer is recorded first, then every device-event
// callback runs in registration order, then the engine's own listener.
void RaiseGraphicsDeviceEvent(int renderer, VeltoGfxDeviceEventType eventType);
// The engine's own listener of device events (the plug-in layer, which tells the loaded plug-ins'
// entry points). It takes none of the callback slots, so plug-ins keep all of them; null removes
// it.
void SetEngineDeviceEventListener(void (*listener)(int eventType));
