// The preload thread, its queue order, the main thread's slices and the asynchronous handle.
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
// Records the order operations are performed in; a gate can hold the thread inside Perform.
struct PerformLog
{
    std::mutex mutex;
    std::vector<int> performed;
    std::vector<int> integrated;
    std::atomic<bool> gateOpen { true };
    std::atomic<bool> insideGate { false };
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(PerformLog& log, int tag, bool gated = false)
        : m_Log(log)
        , m_Tag(tag)
        , m_Gated(gated)
    {
    }
    void Perform() override
    {
        if (m_Gated)
        {
            m_Log.insideGate = true;
            while (!m_Log.gateOpen)
                std::this_thread::yield();
        }
        std::lock_guard<std::mutex> lock(m_Log.mutex);
        m_Log.performed.push_back(m_Tag);
    }
    void IntegrateMainThread() override { m_Log.integrated.push_back(m_Tag); }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_AllowActivation; }

    bool m_MustComplete = false;
    bool m_AllowActivation = true;

private:
    PerformLog& m_Log;
    int m_Tag;
    bool m_Gated;
};

class PreloadManagerTest : public PersistentManagerTest
{
protected:
    void TearDown() override
    {
        ReleasePreloadManager();
        for (AsyncOperation* operation : m_Operations)
            operation->Release();
        PersistentManagerTest::TearDown();
    }
    RecordingOperation* Make(int tag, bool gated = false)
    {
        RecordingOperation* operation = VELTO_NEW(RecordingOperation, kMemSerialization)(m_Log, tag, gated);
        m_Operations.push_back(operation);
        return operation;
    }
    // Read while the preload thread may still be appending.
    size_t PerformedCount()
    {
        std::lock_guard<std::mutex> lock(m_Log.mutex);
        return m_Log.performed.size();
    }
    PerformLog m_Log;
    std::vector<AsyncOperation*> m_Operations;
};
} // namespace

TEST(PreloadManagerTimeSlice, TheSliceFollowsTheThreadPriority)
{
    const int expected[][2] = { { 0, 2 }, { 1, 4 }, { 2, 10 }, { 4, 50 }, { 3, 4 } };
    for (const auto& row : expected)
        EXPECT_EQ(GetTimeSliceForThreadPriority(row[0]), row[1]) << row[0];
}

TEST_F(PreloadManagerTest, TheDefaultPriorityGivesFourMillisecondSlicesAndWaitingRaisesItMeanwhile)
{
    PreloadManager& manager = GetPreloadManager();
    EXPECT_EQ(manager.GetTimeSliceTimeout(), 4);
    manager.SetThreadPriority(kHighPriority);
    EXPECT_EQ(manager.GetTimeSliceTimeout(), 50);
    manager.SetThreadPriority(kBelowNormalPriority);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(manager.GetThreadPriority(), kBelowNormalPriority);
}

TEST_F(PreloadManagerTest, TheHighestPriorityRunsNextAndEqualPrioritiesKeepTheirQueueOrder)
{
    PreloadManager& manager = GetPreloadManager();
    m_Log.gateOpen = false;
    manager.AddToQueue(Make(100, true));
    manager.UpdatePreloading(); // starts the thread, which takes the gated operation
    while (!m_Log.insideGate)
        std::this_thread::yield();
    RecordingOperation* low = Make(0);
    RecordingOperation* high = Make(5);
    RecordingOperation* firstEqual = Make(1);
    RecordingOperation* secondEqual = Make(2);
    high->SetPriority(5);
    firstEqual->SetPriority(3);
    secondEqual->SetPriority(3);
    manager.AddToQueue(low);
    manager.AddToQueue(high);
    manager.AddToQueue(firstEqual);
    manager.AddToQueue(secondEqual);
    m_Log.gateOpen = true;
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(m_Log.performed, std::vector<int>({ 100, 5, 1, 2, 0 }));
    EXPECT_EQ(m_Log.integrated, m_Log.performed) << "integrated in the order the thread took them";
    for (AsyncOperation* operation : m_Operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetRefCount(), 1) << "the manager released its reference";
    }
    EXPECT_FALSE(manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteNextFrameMakesTheNextUpdateWaitForEverything)
{
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* first = Make(1);
    RecordingOperation* urgent = Make(2);
    urgent->m_MustComplete = true;
    manager.AddToQueue(first);
    manager.AddToQueue(urgent);
    manager.UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, AnOperationHeldBackFromActivationBlocksTheQueueUntilStopIntegratesIt)
{
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* held = Make(1);
    held->m_AllowActivation = false;
    RecordingOperation* behind = Make(2);
    manager.AddToQueue(held);
    manager.AddToQueue(behind);
    for (int frame = 0; frame < 200 && PerformedCount() < 2; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.002);
    }
    manager.UpdatePreloading();
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone()) << "the first operation blocks the ones behind it";
    StopPreloadManager();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(behind->IsDone());
}

TEST_F(PreloadManagerTest, CancellingLeavesPerformedOperationsUnintegrated)
{
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* held = Make(1);
    held->m_AllowActivation = false;
    manager.AddToQueue(held);
    for (int frame = 0; frame < 200 && held->GetStatus() != PreloadManagerOperation::kPerformed; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.002);
    }
    ASSERT_EQ(held->GetStatus(), PreloadManagerOperation::kPerformed);
    CancelAndStopPreloadManager();
    EXPECT_FALSE(held->IsDone());
    EXPECT_TRUE(Manager().IsLoadingAborted());
}

namespace
{
int s_Resumed = 0;
int s_Cleaned = 0;
void Resume(Object*, void*)
{
    ++s_Resumed;
}
void Clean(void*)
{
    ++s_Cleaned;
}
} // namespace

TEST_F(PreloadManagerTest, ACoroutineWhoseOwnerWasDestroyedIsNotResumedButIsCleanedUp)
{
    GetPreloadManager();
    s_Resumed = 0;
    s_Cleaned = 0;
    Object* owner = ProduceTableObject(kClassIDMonoBehaviour);
    RecordingOperation* alive = Make(1);
    RecordingOperation* orphan = Make(2);
    alive->SetCoroutineCallback(&Resume, owner, nullptr, &Clean);
    Object* doomed = ProduceTableObject(kClassIDMonoBehaviour);
    orphan->SetCoroutineCallback(&Resume, doomed, nullptr, &Clean);
    DestroySingleObject(doomed);
    alive->InvokeCoroutine();
    orphan->InvokeCoroutine();
    EXPECT_EQ(s_Resumed, 1);
    EXPECT_EQ(s_Cleaned, 2);
    alive->InvokeCoroutine();
    EXPECT_EQ(s_Resumed, 1) << "the callback is cleared once used";
    DestroySingleObject(owner);
}

TEST_F(PreloadManagerTest, ALoadOperationReadsOnThePreloadThreadAndIntegratesInSlices)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 21 }, { 3, 43 } });
    LoadOperation* operation = VELTO_NEW(LoadOperation, kMemSerialization)();
    m_Operations.push_back(operation);
    std::vector<int> ids;
    for (long long local = 1; local <= 3; ++local)
    {
        ids.push_back(Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), local));
        operation->m_InstanceIDs.push_back(ids.back());
    }
    GetPreloadManager().AddToQueue(operation);
    for (int frame = 0; frame < 1000 && !operation->IsDone(); ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    for (int id : ids)
        EXPECT_NE(Object::IDToPointer(id), nullptr) << id;
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(PreloadManagerTest, LoadingAResourcePathWithoutEntriesIsDoneAtOnce)
{
    LoadResourceOperation* operation = LoadResourceOperation::LoadResource("nothing/here");
    m_Operations.push_back(operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}
