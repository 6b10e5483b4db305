// The script cloud service: each object holds one reference to its service's handler.
#include "CloudServiceHandlerBindings.gen.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/CloudWebServices/WebFileDownloader.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <string>
#include <vector>

namespace
{
using CloudHandlerField = ScriptingObjectWithIntPtrField<VeltoEngine::CloudWebService::CloudServiceHandler>;
typedef VeltoEngine::CloudWebService::CloudServiceHandler ScriptCloudHandler;

ScriptCloudHandler* CheckedCloudHandler(const CloudHandlerField& self)
{
    ScriptCloudHandler* handler = self.GetPtr();
    if (handler == nullptr)
        Scripting::RaiseNullException("CloudServiceHandler has already been destroyed");
    return handler;
}

// A null text raises the call's message; true when the text is there.
bool CloudTextGiven(const ICallString& text, const char* message)
{
    if (!text.IsNull())
        return true;
    Scripting::RaiseNullException("%s", message);
    return false;
}

// Name, value pairs in order; an odd last element is dropped.
ScriptCloudHandler::HeaderPairs CloudHeaderPairs(MonoArray* array)
{
    std::vector<std::string> texts;
    if (array != nullptr)
        StringScriptingToVector(array, texts);
    ScriptCloudHandler::HeaderPairs pairs;
    for (size_t index = 0; index + 1 < texts.size(); index += 2)
        pairs.emplace_back(texts[index], texts[index + 1]);
    return pairs;
}

template<class T>
T CloudConfigField(MonoObject* object, const char* name, T fallback)
{
    MonoClassField* field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    if (field == nullptr)
        return fallback;
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + scripting_field_get_offset(field));
}

std::string CloudConfigText(MonoObject* object, const char* name)
{
    MonoString* text = CloudConfigField<MonoString*>(object, name, nullptr);
    return text != nullptr ? MonoStringToCpp(text) : std::string();
}

VeltoEngine::CloudWebService::CloudServiceConfig CloudConfigOf(MonoObject* object)
{
    VeltoEngine::CloudWebService::CloudServiceConfig config;
    config.maxNumberOfEventInGroup = CloudConfigField<int32_t>(object, "maxNumberOfEventInGroup", 1);
    config.archivedSessionExpiryTimeInSec
        = CloudConfigField<int32_t>(object, "archivedSessionExpiryTimeInSec", 2592000);
    config.maxContinuousRequest = CloudConfigField<int32_t>(object, "maxContinuousRequest", 20);
    config.maxContinuousRequestTimeoutInSec = CloudConfigField<int32_t>(object, "maxContinuousRequestTimeoutInSec", 60);
    config.sessionHeaderName = CloudConfigText(object, "sessionHeaderName");
    config.eventsHeaderName = CloudConfigText(object, "eventsHeaderName");
    config.eventsEndPoint = CloudConfigText(object, "eventsEndPoint");
    if (MonoArray* timeouts = CloudConfigField<MonoArray*>(object, "networkFailureTimeoutInSec", nullptr))
    {
        const uintptr_t count = scripting_array_length(timeouts);
        for (uintptr_t index = 0; index < count; ++index)
            config.networkFailureTimeoutInSec.push_back(
                *reinterpret_cast<int32_t*>(scripting_array_element_ptr(timeouts, index, sizeof(int32_t))));
    }
    return config;
}

// Calls the script's method (file name, ETag, modified, status) when a download is done; holds the
// object against the collector until then.
class ScriptDownloadDoneCallback : public VeltoEngine::CloudWebService::IDownloadDoneCallback
{
public:
    ScriptDownloadDoneCallback(MonoObject* target, const std::string& methodName)
        : m_Handle(scripting_gchandle_new(target))
        , m_MethodName(methodName)
    {
    }
    ~ScriptDownloadDoneCallback() override { scripting_gchandle_free(m_Handle); }

    void OnDownloadDone(const std::string& fileName, const std::string& etag, bool modified, uint32_t status) override
    {
        MonoObject* target = scripting_gchandle_get_target(m_Handle);
        if (target == nullptr)
            return;
        ScriptingMethodMono method
            = scripting_class_get_method_from_name(scripting_object_get_class(target), m_MethodName.c_str(), 4);
        if (method.IsNull())
            return;
        ScriptingBool modifiedFlag = modified ? 1 : 0;
        int32_t statusValue = static_cast<int32_t>(status);
        void* arguments[] = { MonoStringNew(fileName), MonoStringNew(etag), &modifiedFlag, &statusValue };
        MonoObject* exception = nullptr;
        scripting_method_invoke(method, target, arguments, &exception);
        if (exception != nullptr)
            ErrorStringMsg("%s", SimpleGetExceptionString(exception).c_str());
    }

private:
    uint32_t m_Handle;
    std::string m_MethodName;
};
} // namespace

void CloudService_CUSTOM_InternalCreate(CloudHandlerField self, int serviceType)
{
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    ScriptCloudHandler* handler = manager != nullptr ? manager->GetCloudService(serviceType) : nullptr;
    if (handler == nullptr)
    {
        ErrorString("Unable to initialize CloudServiceHandler");
        return;
    }
    handler->Retain();
    self.SetPtr(handler);
}

void CloudService_CUSTOM_InternalDestroy(CloudHandlerField self)
{
    ScriptCloudHandler* handler = self.GetPtr();
    if (handler == nullptr)
        return;
    self.SetPtr(nullptr);
    handler->Release();
}

bool CloudService_CUSTOM_Initialize(CloudHandlerField self, const ICallString& projectId)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(projectId, "ProjectId is null"))
        return false;
    return handler->Initialize(ICallStringToUTF8(projectId));
}

bool CloudService_CUSTOM_StartEventHandler(
    CloudHandlerField self, const ICallString& sessionInfo, int maxNumberOfEventInQueue, int maxEventTimeoutInSec)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(sessionInfo, "sessionInfo is null"))
        return false;
    return handler->StartEventHandler(ICallStringToUTF8(sessionInfo), maxNumberOfEventInQueue, maxEventTimeoutInSec);
}

bool CloudService_CUSTOM_PauseEventHandler(CloudHandlerField self, bool flushEvents)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    return handler != nullptr && handler->PauseEventHandler(flushEvents);
}

bool CloudService_CUSTOM_StopEventHandler(CloudHandlerField self)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    return handler != nullptr && handler->StopEventHandler();
}

bool CloudService_CUSTOM_InternalStartEventDispatcher(
    CloudHandlerField self, MonoObject* serviceConfig, MonoArray* headers)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr)
        return false;
    if (serviceConfig == nullptr)
    {
        Scripting::RaiseNullException("serviceConfig is null");
        return false;
    }
    return handler->StartEventDispatcher(CloudConfigOf(serviceConfig), CloudHeaderPairs(headers));
}

bool CloudService_CUSTOM_PauseEventDispatcher(CloudHandlerField self)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    return handler != nullptr && handler->PauseEventDispatcher();
}

bool CloudService_CUSTOM_StopEventDispatcher(CloudHandlerField self)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    return handler != nullptr && handler->StopEventDispatcher();
}

void CloudService_CUSTOM_ResetNetworkRetryIndex(CloudHandlerField self)
{
    if (ScriptCloudHandler* handler = CheckedCloudHandler(self))
        handler->ResetNetworkRetryIndex();
}

bool CloudService_CUSTOM_QueueEvent(CloudHandlerField self, const ICallString& eventData, int flags)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(eventData, "eventData is null"))
        return false;
    VeltoEngine::CloudWebService::CloudEventInfo* event = VeltoEngine::CloudWebService::CloudEventInfo::Create(
        ICallStringToUTF8(eventData), std::string(), static_cast<CloudEventFlags>(flags));
    const bool queued = handler->QueueEvent(*event);
    event->Release();
    return queued;
}

bool CloudService_CUSTOM_InternalSaveFileFromServer(CloudHandlerField self, const ICallString& fileName,
    const ICallString& url, MonoArray* headers, MonoObject* d, const ICallString& methodName)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(fileName, "fileName is null") || !CloudTextGiven(url, "url is null"))
        return false;
    const std::string method = methodName.IsNull() ? std::string() : ICallStringToUTF8(methodName);
    VeltoEngine::CloudWebService::IDownloadDoneCallback* callback = nullptr;
    if (d != nullptr && !method.empty())
        callback = VELTO_NEW(ScriptDownloadDoneCallback, kMemCloudService)(d, method);
    return handler->SaveFileFromServer(
        ICallStringToUTF8(fileName), ICallStringToUTF8(url), CloudHeaderPairs(headers), callback);
}

bool CloudService_CUSTOM_SaveFile(CloudHandlerField self, const ICallString& fileName, const ICallString& data)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(fileName, "fileName is null") || !CloudTextGiven(data, "data is null"))
        return false;
    return handler->SaveFile(ICallStringToUTF8(fileName), ICallStringToUTF8(data));
}

MonoString* CloudService_CUSTOM_RestoreFile(CloudHandlerField self, const ICallString& fileName)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    if (handler == nullptr || !CloudTextGiven(fileName, "fileName is null"))
        return nullptr;
    std::string text;
    if (!handler->RestoreDataFile(ICallStringToUTF8(fileName), text))
        return nullptr;
    return MonoStringNew(text);
}

MonoString* CloudService_Get_Custom_PropServiceFolderName(CloudHandlerField self)
{
    ScriptCloudHandler* handler = CheckedCloudHandler(self);
    return handler != nullptr ? MonoStringNew(handler->GetServiceFolder()) : nullptr;
}
