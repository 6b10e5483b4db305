// The transport's internal calls: scripts reach the library through VNETManager; the library-wide
// calls (start-up, shut-down, started, scene ids) work without it.
#include "VNETworkingBindings.gen.h"

#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdint>

namespace
{
// The library, or null with the script's exception pending: the caller returns a neutral value.
VNET::NetLibraryManager* VNETLibraryForScripts()
{
    VNET::NetLibraryManager* library = VNETManager::GetOrNull();
    if (library == nullptr)
        Scripting::RaiseNullException(
            "Before using the library you should call Init() and do not forget to call Shutdown() afterwards");
    return library;
}

// The first element of a script's byte array, or null with an exception pending when the array is
// missing or shorter than the length the script gives (the library would read past its end).
const uint8_t* VNETScriptBytes(MonoArray* buffer, int size)
{
    if (buffer == nullptr)
    {
        Scripting::RaiseArgumentNullException("buffer");
        return nullptr;
    }
    if (size < 0 || static_cast<uintptr_t>(size) > mono_array_length(buffer))
    {
        Scripting::RaiseOutOfRangeException(
            "size %d is outside the buffer of %u bytes", size, static_cast<unsigned>(mono_array_length(buffer)));
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(buffer, 1, 0));
}
} // namespace

void NetworkTransport_CUSTOM_InitWithNoParameters()
{
    VNETManager::InitializeClass();
}

void NetworkTransport_CUSTOM_InitWithParameters(ScriptingObjectWithIntPtrField<VNETGlobalProfile> config)
{
    if (const VNETGlobalProfile* profile = config.GetReference())
        VNETManager::InitializeClass(profile);
}

void NetworkTransport_CUSTOM_Shutdown()
{
    VNETManager::Cleanup();
}

void NetworkTransport_CUSTOM_AddSceneId(int id)
{
    VNETAddSceneId(id);
}

int NetworkTransport_CUSTOM_GetNextSceneId()
{
    return VNETGetNextSceneId();
}

int NetworkTransport_CUSTOM_GetMaxPacketSize()
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    return library != nullptr ? library->GetGlobalConfig().MaxPacketSize : 0;
}

bool NetworkTransport_Get_Custom_PropIsStarted()
{
    return VNETManager::IsStarted();
}

bool NetworkTransport_CUSTOM_SendWrapper(
    int hostId, int connectionId, int channelId, MonoArray* buffer, int size, uint8_t& error)
{
    VNET::NetLibraryManager* library = VNETLibraryForScripts();
    if (library == nullptr)
        return false;
    const uint8_t* data = VNETScriptBytes(buffer, size);
    if (data == nullptr)
        return false;
    return library->Send(
        hostId, static_cast<uint16_t>(connectionId), static_cast<uint8_t>(channelId), data, size, &error);
}
