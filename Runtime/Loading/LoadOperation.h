#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Loading/TimeSliceAwakeFromLoadQueue.h"

// Reads a list of objects on the preload thread and integrates them on the main thread one by
// one within the frames' time slices, in reading order.
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation();

    void Perform() override;
    bool IntegrateTimeSliced(int milliseconds) override;
    void IntegrateMainThread() override;

    // Done at once without being queued.
    void SetNoWorkToDo();

    dynamic_array<int> m_InstanceIDs;

protected:
    TimeSliceAwakeFromLoadQueue m_TimeSliceQueue;
};

// The asynchronous load of a resource path with everything it depends on.
class LoadResourceOperation : public LoadOperation
{
public:
    // One reference for the caller; queued unless the path has no resource.
    static LoadResourceOperation* LoadResource(const VeltoStr& path);
};
