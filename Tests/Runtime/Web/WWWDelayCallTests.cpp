// Calls when a request is done, from the delayed-call pass.
#include "Runtime/Web/WWWDelayCall.h"

#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// A request whose transfer the test ends by hand.
class ManualRequest : public WWW
{
public:
    ManualRequest()
        : WWW(false, Hash128(), 0)
    {
    }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0; }
    void LockPartialData() override { }
    void UnlockPartialData() override { }
    void Cancel() override { }
    float GetProgress() override { return 0; }
    float GetUploadProgress() override { return 0; }
    const char* GetUrl() override { return "http://h/"; }
    bool HasDownloadedOrMayBlock() override { return true; }
    void BlockUntilDone() override { }
    int GetType() override { return kWWWTypePlain; }
    bool IsDownloadingDone() override { return m_Done; }

    bool m_Done = false;
};

struct DoneRecord
{
    int calls = 0;
    int cleanups = 0;
    Object* object = nullptr;
};

void CountDone(Object* object, void* userData)
{
    DoneRecord& record = *static_cast<DoneRecord*>(userData);
    ++record.calls;
    record.object = object;
}

void CountCleanup(void* userData)
{
    ++static_cast<DoneRecord*>(userData)->cleanups;
}

class WWWDelayCallTest : public DelayedCallFixture
{
};
} // namespace

TEST_F(WWWDelayCallTest, AFinishedRequestCallsBackOnceAtTheNextPass)
{
    Object* target = MakeTarget();
    ManualRequest* request = new ManualRequest();
    request->m_Done = true;
    DoneRecord record;
    request->CallWhenDone(&CountDone, target, &record, &CountCleanup);
    EXPECT_EQ(request->GetRefCount(), 2) << "the pending call holds the request";
    EXPECT_EQ(record.calls, 0) << "nothing runs before the pass";
    FrameDrain(0.0);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.object, target);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
    FrameDrain(1.0);
    FrameDrain(2.0);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
    request->Release();
}

TEST_F(WWWDelayCallTest, ARunningRequestIsAskedEachPassUntilItIsDone)
{
    Object* target = MakeTarget();
    ManualRequest* request = new ManualRequest();
    DoneRecord record;
    request->CallWhenDone(&CountDone, target, &record, nullptr);
    request->Release(); // the pending call keeps it alive
    for (int frame = 1; frame <= 3; ++frame)
        FrameDrain(frame);
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(m_Manager->GetCallCount(), 1u);
    request->m_Done = true;
    FrameDrain(4.0);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
}

TEST_F(WWWDelayCallTest, DestroyingTheObjectEndsTheCallAndReleasesTheRequest)
{
    Object* target = MakeTarget();
    ManualRequest* request = new ManualRequest();
    DoneRecord record;
    request->CallWhenDone(&CountDone, target, &record, &CountCleanup);
    DestroySingleObject(target);
    m_Objects.clear();
    FrameDrain(1.0);
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(record.cleanups, 1);
    EXPECT_EQ(request->GetRefCount(), 1);
    request->Release();
}
