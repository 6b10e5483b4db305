#include "Runtime/GfxDevice/PluginInterface.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <map>

namespace
{
struct GUIDLess
{
    bool operator()(const VeltoInterfaceGUID& a, const VeltoInterfaceGUID& b) const { return a.LessThan(b); }
};

typedef std::map<VeltoInterfaceGUID, IVeltoInterface*, GUIDLess,
    stl_allocator<std::pair<const VeltoInterfaceGUID, IVeltoInterface*>, kMemPermanent>>
    InterfaceMap;

InterfaceMap* s_Interfaces = nullptr;
int s_VeltoGraphicsRenderer = 0;
IVeltoInterfaces s_RegistryTable = {};
IVeltoGraphics s_GraphicsTable = {};
// The engine's own listener: outside the callback array, whose slots are the plug-ins'.
void (*s_EngineDeviceEventListener)(int eventType) = nullptr;

IVeltoInterface* GetInterface(const VeltoInterfaceGUID& guid)
{
    if (s_Interfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator found = s_Interfaces->lower_bound(guid);
    if (found == s_Interfaces->end() || guid.LessThan(found->first))
        return nullptr;
    return found->second;
}

void RegisterInterface(const VeltoInterfaceGUID& guid, IVeltoInterface* ptr)
{
    if (s_Interfaces != nullptr)
        s_Interfaces->emplace(guid, ptr);
}

int GetRenderer()
{
    return s_VeltoGraphicsRenderer;
}

void InitializeRegistryStep(void*)
{
    InitializeVeltoInterfaceRegistry();
}

void CleanupRegistryStep(void*)
{
    CleanupVeltoInterfaceRegistry();
}

void RegisterGraphicsStep(void*)
{
    RegisterGraphicsInterface();
}

RegisterRuntimeInitializeAndCleanup s_RegistryStep(InitializeRegistryStep, CleanupRegistryStep, -1);
RegisterRuntimeInitializeAndCleanup s_GraphicsStep(RegisterGraphicsStep, nullptr, 0);
} // namespace

IVeltoInterfaces* GetVeltoInterfaces()
{
    return &s_RegistryTable;
}

void InitializeVeltoInterfaceRegistry()
{
    if (s_Interfaces == nullptr)
        s_Interfaces = VELTO_NEW(InterfaceMap, kMemPermanent)();
    // A registry made anew has seen no device yet.
    s_VeltoGraphicsRenderer = 0;
    s_RegistryTable.GetInterface = GetInterface;
    s_RegistryTable.RegisterInterface = RegisterInterface;
}

void CleanupVeltoInterfaceRegistry()
{
    VELTO_DELETE(s_Interfaces, kMemPermanent);
}

void RegisterGraphicsInterface()
{
    s_GraphicsTable.GetRenderer = GetRenderer;
    s_GraphicsTable.RegisterDeviceEventCallback = RegisterDeviceEventCallbackImpl;
    s_GraphicsTable.UnregisterDeviceEventCallback = UnregisterDeviceEventCallbackImpl;
    s_RegistryTable.RegisterInterface(kVeltoGraphicsInterfaceGUID, &s_GraphicsTable);
}

void RaiseGraphicsDeviceEvent(int renderer, VeltoGfxDeviceEventType eventType)
{
    if (eventType == kVeltoGfxDeviceEventInitialize)
        s_VeltoGraphicsRenderer = renderer;
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(eventType);
    if (s_EngineDeviceEventListener != nullptr)
        s_EngineDeviceEventListener(eventType);
}

void SetEngineDeviceEventListener(void (*listener)(int eventType))
{
    s_EngineDeviceEventListener = listener;
}
