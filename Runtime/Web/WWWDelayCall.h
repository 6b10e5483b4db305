#pragma once

#include "Runtime/Web/WWW.h"

// The record behind WWW::CallWhenDone: polled by the delayed-call pass every frame until the
// request is done, then it calls back once and cancels itself.
struct WWWDelayCall
{
    WWW* www; // one reference held
    WWW::DoneCallback* callback;
    Object* object;
    void* userData;
    WWW::UserDataCleanup* cleanup;

    static void Callback(Object* object, void* userData);
    // Releases the request, then the caller's user data.
    static void Cleanup(void* userData);
    static bool MatchForCancel(void* userData, void* cancelUserData);
};

// The delayed-call mode of the poll: every frame and after loading.
const int kWWWDelayCallMode = 10;

// Coroutines that yield a request wait through CallWhenDone: installed at start-up and removed at
// clean-up; tests install it themselves and put the returned hooks back.
struct CoroutineDownloadHooks;
CoroutineDownloadHooks InstallWWWCoroutineWait();
