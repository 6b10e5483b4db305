#include "Runtime/Web/WWWDelayCall.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Mono/CoroutineDownloadWait.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"

void WWW::CallWhenDone(DoneCallback* callback, Object* object, void* userData, UserDataCleanup* cleanup)
{
    WWWDelayCall* record = VELTO_NEW(WWWDelayCall, kMemWebRequest)();
    record->www = this;
    record->callback = callback;
    record->object = object;
    record->userData = userData;
    record->cleanup = cleanup;
    Retain();
    // A negative rate keeps the call for the next pass, so the request is asked once a frame.
    CallDelayed(
        &WWWDelayCall::Callback, PPtr<Object>(object), 0.0f, record, -1.0f, &WWWDelayCall::Cleanup, kWWWDelayCallMode);
}

void WWWDelayCall::Callback(Object* object, void* userData)
{
    WWWDelayCall* record = static_cast<WWWDelayCall*>(userData);
    if (record->www != nullptr && !record->www->IsDone())
        return;
    record->callback(object, record->userData);
    // Ends the call: its clean-up frees the record.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(
            PPtr<Object>(object), &WWWDelayCall::Callback, &WWWDelayCall::MatchForCancel, record);
}

void WWWDelayCall::Cleanup(void* userData)
{
    WWWDelayCall* record = static_cast<WWWDelayCall*>(userData);
    if (record->www != nullptr)
        record->www->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    VELTO_DELETE(record, kMemWebRequest);
}

bool WWWDelayCall::MatchForCancel(void* userData, void* cancelUserData)
{
    return userData == cancelUserData;
}

namespace
{
void WaitForWWWInCoroutine(
    void* download, CoroutineDoneCallback* done, Object* object, void* userData, CoroutineWaitCleanup* cleanup)
{
    static_cast<WWW*>(download)->CallWhenDone(done, object, userData, cleanup);
}

void InstallWWWCoroutineWaitStep(void*)
{
    InstallWWWCoroutineWait();
}

void RemoveWWWCoroutineWaitStep(void*)
{
    if (GetCoroutineDownloadHooks().wait == &WaitForWWWInCoroutine)
        SetCoroutineDownloadHooks(CoroutineDownloadHooks { nullptr, nullptr });
}

RegisterRuntimeInitializeAndCleanup s_WWWCoroutineWait(InstallWWWCoroutineWaitStep, RemoveWWWCoroutineWaitStep);
} // namespace

CoroutineDownloadHooks InstallWWWCoroutineWait()
{
    return SetCoroutineDownloadHooks(CoroutineDownloadHooks { &WaitForWWWInCoroutine, &WWWDelayCall::Callback });
}
