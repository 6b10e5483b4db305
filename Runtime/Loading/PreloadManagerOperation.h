#pragma once

#include "Runtime/Core/Misc/AsyncOperation.h"

#include <atomic>

// An operation run by the preload manager: performed on the preload thread, then integrated on
// the main thread, possibly over several frames' time slices.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueuedOrPerforming = 0,
        kPerformed = 1,
        kDone = 2
    };

    explicit PreloadManagerOperation(MemLabelIdentifier label = kMemSerialization)
        : AsyncOperation(label)
        , m_Status(kQueuedOrPerforming)
        , m_Priority(0)
        , m_Progress(0.0f)
    {
    }

    bool IsDone() override { return m_Status.load() == kDone; }
    float GetProgress() override { return m_Progress.load(); }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    virtual void Perform() = 0;
    // True when the operation has nothing more to integrate in slices.
    virtual bool IntegrateTimeSliced(int) { return true; }
    virtual void IntegrateMainThread() { }
    virtual bool MustCompleteNextFrame() { return false; }
    virtual bool GetAllowParallelExecution() { return true; }

    void SetStatus(int status) { m_Status.store(status, std::memory_order_seq_cst); }
    int GetStatus() const { return m_Status.load(std::memory_order_seq_cst); }
    void SetProgress(float progress) { m_Progress.store(progress); }

protected:
    std::atomic<int> m_Status;
    std::atomic<int> m_Priority;
    std::atomic<float> m_Progress;
};
