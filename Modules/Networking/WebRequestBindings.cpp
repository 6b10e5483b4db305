#include "Modules/Networking/WebRequestBindings.h"

#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
void UploadHandler_CUSTOM_InternalDestroy(void*) { }
void DownloadHandler_CUSTOM_InternalDestroy(void*) { }
void VeltoWebRequest_CUSTOM_InternalDestroy(void*) { }

void RegisterOneInternalCall(const char* name, const void* function)
{
    const char* const names[] = { name, nullptr };
    const void* const functions[] = { function, nullptr };
    RegisterInternalCallTable(names, functions);
}
} // namespace

void ExportUploadHandlerBindings()
{
    RegisterOneInternalCall("VeltoEngine.Experimental.Networking.UploadHandler::InternalDestroy",
        reinterpret_cast<const void*>(&UploadHandler_CUSTOM_InternalDestroy));
}

void ExportDownloadHandlerBindings()
{
    RegisterOneInternalCall("VeltoEngine.Experimental.Networking.DownloadHandler::InternalDestroy",
        reinterpret_cast<const void*>(&DownloadHandler_CUSTOM_InternalDestroy));
}

void ExportWebRequestBindings()
{
    RegisterOneInternalCall("VeltoEngine.Experimental.Networking.VeltoWebRequest::InternalDestroy",
        reinterpret_cast<const void*>(&VeltoWebRequest_CUSTOM_InternalDestroy));
}
