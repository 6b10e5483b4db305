#pragma once

class Object;

// A coroutine that yields a download waits for it through the web layer, which sits above this
// one: that layer installs the wait (it polls the download every frame and then calls `done`
// once, `cleanup` when the poll ends) and names its poll callback, which stopping all coroutines
// of a behaviour cancels with their continuations. Without a wait a yielded download ends the
// coroutine.
typedef void CoroutineDoneCallback(Object* object, void* userData);
typedef void CoroutineWaitCleanup(void* userData);
typedef void CoroutineDownloadWait(
    void* download, CoroutineDoneCallback* done, Object* object, void* userData, CoroutineWaitCleanup* cleanup);
typedef void CoroutineDownloadPoll(Object* object, void* userData);

struct CoroutineDownloadHooks
{
    CoroutineDownloadWait* wait;
    CoroutineDownloadPoll* poll;
};

// Returns the hooks it replaced, so a caller can put them back.
CoroutineDownloadHooks SetCoroutineDownloadHooks(const CoroutineDownloadHooks& hooks);
const CoroutineDownloadHooks& GetCoroutineDownloadHooks();
