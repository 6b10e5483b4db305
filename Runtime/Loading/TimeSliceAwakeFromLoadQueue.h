#pragma once

#include "Runtime/Loading/AsyncUploadFences.h"
#include "Runtime/Loading/GrowingRingbuffer.h"
#include "Runtime/Objects/ObjectModel/ClassAnswerCache.h"

class Object;

// The objects an asynchronous load has read, integrated a few at a time within each frame's time
// slice. The loading thread feeds two rings: plain instance ids, and ids whose asynchronous upload
// must finish first. The main thread drains them.
class TimeSliceAwakeFromLoadQueue
{
public:
    struct AsyncInstance
    {
        AsyncUploadFence fence;
        int instanceID;
    };

    TimeSliceAwakeFromLoadQueue();

    // Loading thread.
    static void AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object& object, void* queue);
    void AddInstanceID(int instanceID);
    void AddAsyncInstance(const AsyncInstance& instance);

    // Main thread: true when both rings are empty at the end. Never waits for the loading thread.
    bool IntegrateTimeSliced(int milliseconds);
    bool IsEmpty();
    void CleanupMemory();

private:
    static uint8_t IsIntegratedInSlices(int classID);

    GrowingRingbuffer m_InstanceIDs;
    GrowingRingbuffer m_AsyncInstances;
    // Whether a class waits for its time slice, found once per class of the objects read.
    ClassAnswerCache m_SlicedClasses;
};
