#pragma once

#include <cstdint>

class Object;

// The fence of an object's pending asynchronous upload: two pointer-sized words, room for the
// upload's own fence (an instruction pointer and its generation).
struct AsyncUploadFence
{
    uintptr_t words[2];
};

// What loading asks of the asynchronous texture and mesh upload, which lives in the graphics
// layers above: the upload of an object still pending, whether a fence has passed, and the
// per-frame step. The upload manager installs it; with none installed nothing uploads
// asynchronously.
class AsyncUploadService
{
public:
    virtual ~AsyncUploadService() { }
    virtual bool GetAsyncFence(Object& object, AsyncUploadFence& fence) = 0;
    virtual bool HasCompleted(const AsyncUploadFence& fence) = 0;
    virtual void TimeSlicedUpdate() = 0;
};

AsyncUploadService* GetAsyncUploadService();
// Null uninstalls.
void SetAsyncUploadService(AsyncUploadService* service);
