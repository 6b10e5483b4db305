#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Records what it is shown and answers old id + 1000 for followed references.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override
    {
        m_Seen.emplace_back(oldInstanceID, metaFlags);
        return (metaFlags & kStrongPPtrMask) != 0 ? oldInstanceID + 1000 : oldInstanceID;
    }
    std::vector<std::pair<int, TransferMetaFlags>> m_Seen;
};

// A plain value with references at several depths, and data the pass must not touch.
struct Holder
{
    DECLARE_SERIALIZE(Holder)
    int m_Count = 7;
    PPtr<Object> m_Direct { 1 };
    std::vector<std::vector<PPtr<Object>>> m_Nested { { PPtr<Object>(2) }, { PPtr<Object>(3), PPtr<Object>(4) } };
    std::map<PPtr<Object>, int> m_Keys { { PPtr<Object>(5), 50 }, { PPtr<Object>(6), 60 } };
    std::vector<int> m_Numbers { 1, 2, 3 };

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Direct, "m_Direct", 0x10);
        transfer.Transfer(m_Nested, "m_Nested", kStrongPPtrMask);
        transfer.Transfer(m_Keys, "m_Keys", kStrongPPtrMask);
        transfer.Transfer(m_Numbers, "m_Numbers");
    }
};
} // namespace

TEST(RemapPPtrTransfer, MetaFlagStackAccumulatesAndKeepsItsBottomEntry)
{
    RemapPPtrTransfer transfer(kNoTransferInstructionFlags, true);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
    transfer.PushMetaFlag(0x40);
    transfer.PushMetaFlag(0x1);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x41u);
    transfer.AddMetaFlag(0x800);
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x841u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0x40u);
    transfer.PopMetaFlag();
    transfer.PopMetaFlag(); // unbalanced: the bottom entry stays
    EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);

    // Without a functor an id stays what it was.
    EXPECT_EQ(transfer.GetNewInstanceIDforOldInstanceID(12), 12);
    RecordingFunctor functor;
    transfer.SetGenerateIDFunctor(&functor);
    transfer.PushMetaFlag(kStrongPPtrMask);
    EXPECT_EQ(transfer.GetNewInstanceIDforOldInstanceID(12), 1012);
}

TEST(RemapPPtrTransfer, EveryReferenceIsVisitedWithItsAccumulatedFlags)
{
    struct Case
    {
        bool writeBack;
        int expectedDirect;
        int expectedNestedLast;
        int expectedFirstKey;
    };
    const Case cases[] = { { false, 1, 4, 5 }, { true, 1, 1004, 1005 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.writeBack);
        Holder holder;
        RecordingFunctor functor;
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, c.writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        transfer.Transfer(holder, "Base");

        const std::vector<std::pair<int, TransferMetaFlags>> expected
            = { { 1, 0x10 }, { 2, 0x40 }, { 3, 0x40 }, { 4, 0x40 }, { 5, 0x40 }, { 6, 0x40 } };
        EXPECT_EQ(functor.m_Seen, expected);
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
        EXPECT_EQ(holder.m_Direct.GetInstanceID(), c.expectedDirect);
        EXPECT_EQ(holder.m_Nested[1][1].GetInstanceID(), c.expectedNestedLast);
        ASSERT_EQ(holder.m_Keys.size(), 2u);
        EXPECT_EQ(holder.m_Keys.begin()->first.GetInstanceID(), c.expectedFirstKey);
        EXPECT_EQ(holder.m_Keys.begin()->second, 50);
        EXPECT_EQ(holder.m_Count, 7);
        EXPECT_EQ(holder.m_Numbers, (std::vector<int> { 1, 2, 3 }));
    }
}

TEST(RemapPPtrTransfer, RemappedImmediatePointerHoldsTheNewObject)
{
    PrepareSerialTestObjects();
    SerialTestObject* holder = MakeSerialTestObject<SerialTestObject>();
    SerialTestObject* before = MakeSerialTestObject<SerialTestObject>();
    SerialTestObject* after = MakeSerialTestObject<SerialTestObject>();
    holder->m_Immediate = before;
    holder->m_Plain.SetInstanceID(before->GetInstanceID());

    // Redirects every reference to "before" onto "after".
    class Redirect : public GenerateIDFunctor
    {
    public:
        Redirect(int from, int to)
            : m_From(from)
            , m_To(to)
        {
        }
        int GenerateInstanceID(int id, TransferMetaFlags) override { return id == m_From ? m_To : id; }
        int m_From, m_To;
    } redirect(before->GetInstanceID(), after->GetInstanceID());

    RemapPPtrTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&redirect);
    holder->VirtualRedirectTransfer(transfer);
    EXPECT_EQ(holder->m_Immediate.GetPointer(), after);
    EXPECT_EQ(holder->m_Plain.GetInstanceID(), after->GetInstanceID());

    DestroySingleObject(holder);
    DestroySingleObject(before);
    DestroySingleObject(after);
}
