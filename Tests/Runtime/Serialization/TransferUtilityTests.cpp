#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>
#include <vector>

namespace
{
class TransferUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    template<class T = SerialTestObject>
    T* Make()
    {
        T* object = MakeSerialTestObject<T>();
        m_Objects.push_back(object);
        return object;
    }
    // A source with a value in every field, its references naming live objects.
    SerialTestObject* MakeFilled()
    {
        SerialTestObject* target = Make();
        SerialTestObject* source = Make();
        source->m_GameObject.SetInstanceID(target->GetInstanceID());
        source->m_Number = 42;
        source->m_Ratio = 0.25f;
        source->m_Name = "hello";
        source->m_Followed = { PPtr<Object>(target->GetInstanceID()), PPtr<Object>(0) };
        source->m_Plain.SetInstanceID(target->GetInstanceID());
        source->m_FollowedByKey[3] = PPtr<Object>(target->GetInstanceID());
        source->m_Immediate = target;
        return source;
    }

    std::vector<Object*> m_Objects;
};

int32_t Int32At(const dynamic_array<uint8_t>& bytes, size_t at)
{
    int32_t value;
    memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}
} // namespace

TEST_F(TransferUtilityTest, ObjectWrittenReadIntoAFreshObjectAndWrittenAgainGivesIdenticalBytes)
{
    SerialTestObject* source = MakeFilled();
    dynamic_array<uint8_t> first;
    ASSERT_TRUE(WriteObjectToVector(*source, &first));

    SerialTestObject* fresh = Make();
    ASSERT_TRUE(ReadObjectFromVector(fresh, first));
    EXPECT_EQ(fresh->m_Number, 42);
    EXPECT_EQ(fresh->m_Ratio, 0.25f);
    EXPECT_EQ(fresh->m_Name, "hello");
    ASSERT_EQ(fresh->m_Followed.size(), 2u);
    EXPECT_EQ(fresh->m_Followed[0], source->m_Followed[0]);
    EXPECT_EQ(fresh->m_FollowedByKey[3], source->m_FollowedByKey[3]);
    EXPECT_EQ(fresh->m_Immediate.GetPointer(), source->m_Immediate.GetPointer());
    EXPECT_EQ(fresh->m_GameObject, source->m_GameObject);

    dynamic_array<uint8_t> second;
    ASSERT_TRUE(WriteObjectToVector(*fresh, &second));
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(memcmp(first.data(), second.data(), first.size()), 0);
}

TEST_F(TransferUtilityTest, StoredSizesOfStringsAndReferences)
{
    // Layout of SerialTestObject: m_GameObject (12), m_Number (4), m_Ratio (4), m_Name (4 + text,
    // padded), m_Followed (4 + 12 each), m_Plain (12), m_FollowedByKey (4 + (4 + 12) each),
    // m_Immediate (12).
    struct Case
    {
        const char* name;
        size_t nameBytes;
    };
    const Case cases[] = { { "", 4 }, { "abcde", 12 }, { "abcd", 8 } };
    for (const Case& c : cases)
    {
        SerialTestObject* object = Make();
        object->m_Name = c.name;
        object->m_Plain.SetInstanceID(1234);
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(*object, &bytes));
        EXPECT_EQ(bytes.size(), 12 + 4 + 4 + c.nameBytes + 4 + 12 + 4 + 12) << c.name;
        EXPECT_EQ(Int32At(bytes, 20), static_cast<int32_t>(strlen(c.name)));
        // Without the file flag a reference stores its instance id and a zero path id.
        const size_t plain = 20 + c.nameBytes + 4;
        EXPECT_EQ(Int32At(bytes, plain), 1234);
        EXPECT_EQ(Int32At(bytes, plain + 4), 0);
        EXPECT_EQ(Int32At(bytes, plain + 8), 0);
    }
    SerialTestObject* empty = Make();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*empty, &bytes));
    for (size_t i = 20; i < 24; ++i)
        EXPECT_EQ(bytes[i], 0) << "an empty string is four zero bytes";
}

TEST_F(TransferUtilityTest, TruncatedDataIsReportedAndYieldsZeros)
{
    SerialTestObject* source = MakeFilled();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, &bytes));
    bytes.resize_uninitialized(18); // inside m_Ratio

    SerialTestObject* fresh = Make();
    fresh->m_Ratio = 7;
    ConsoleCapture console;
    EXPECT_FALSE(ReadObjectFromVector(fresh, bytes));
    const std::string text = console.Get();
    EXPECT_EQ(CountOccurrences(text, CorruptedMessage("MemoryStream")), 1);
    EXPECT_EQ(CountOccurrences(text, "Error while reading serialized data."), 1);
    EXPECT_EQ(fresh->m_Number, 42);
    EXPECT_EQ(fresh->m_Ratio, 0.0f);
    EXPECT_TRUE(fresh->m_Name.empty());
    EXPECT_TRUE(fresh->m_Followed.empty());
}

TEST_F(TransferUtilityTest, CompletedReadChecksConsistencyThenAwakes)
{
    SerialTestObject* object = Make();
    CompletedReadObjectFromVector(*object);
    EXPECT_EQ(object->m_ConsistencyChecks, 1);
    EXPECT_EQ(object->m_AwakeCalls, 1);
    EXPECT_EQ(object->m_LastAwakeMode, kDefaultAwakeFromLoad);
}

TEST_F(TransferUtilityTest, CopySerializedKeepsTheGameObjectLinkAndAwakesAsCreatedFromCode)
{
    SerialTestObject* source = MakeFilled();
    SerialTestObject* destination = Make();
    destination->m_GameObject.SetInstanceID(destination->GetInstanceID());
    ASSERT_TRUE(CopySerialized(*source, *destination));
    EXPECT_EQ(destination->m_Number, 42);
    EXPECT_EQ(destination->m_Name, "hello");
    EXPECT_EQ(destination->m_Plain, source->m_Plain);
    EXPECT_EQ(destination->m_GameObject.GetInstanceID(), destination->GetInstanceID());
    EXPECT_EQ(destination->m_LastFlags, static_cast<TransferInstructionFlags>(kDontReadObjectsFromDiskBeforeWriting));
    EXPECT_EQ(destination->m_AwakeCalls, 1);
    EXPECT_EQ(destination->m_LastAwakeMode, kInstantiateOrCreateFromCodeAwakeFromLoad);
}

TEST_F(TransferUtilityTest, CopySerializedRefusesOtherClassesAndOtherLayouts)
{
    SerialTestObject* source = MakeFilled();
    SerialTestOtherObject* other = Make<SerialTestOtherObject>();
    other->m_Number = 5;
    SerialTestObject* destination = Make();
    destination->m_Number = 9;
    source->m_HasExtraField = true;
    source->m_NeedsPerObjectTypeTree = true;

    ConsoleCapture console;
    EXPECT_FALSE(CopySerialized(*source, *other));
    EXPECT_FALSE(CopySerialized(*source, *destination));
    EXPECT_EQ(console.Count("Source and Destination Types do not match"), 2);
    EXPECT_EQ(other->m_Number, 5);
    EXPECT_EQ(destination->m_Number, 9);
    EXPECT_EQ(destination->m_AwakeCalls, 0);

    // The same per-object layout on both sides copies.
    destination->m_HasExtraField = true;
    EXPECT_TRUE(CopySerialized(*source, *destination));
    EXPECT_EQ(destination->m_Number, 42);
}

TEST_F(TransferUtilityTest, GenerateTypeTreeOfAnObjectNamesTheClassAndItsReferences)
{
    SerialTestObject* object = Make();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*object, &tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.Name(), "Base");
    EXPECT_EQ(root.Type(), "Mesh");
    EXPECT_EQ(root.GetNode().m_ByteSize, -1);

    const TypeTreeIterator reference = FindAttributeInTypeTreeNoArrays(root, "m_Plain");
    ASSERT_FALSE(reference.IsNull());
    EXPECT_EQ(reference.Type(), "PPtr<Object>");
    EXPECT_EQ(reference.GetNode().m_ByteSize, 12);
    EXPECT_EQ(ExtractPPtrClassName(reference), "Object");
    const TypeTreeIterator fileID = reference.Children();
    ASSERT_FALSE(fileID.IsNull());
    EXPECT_EQ(fileID.Name(), "m_FileID");
    EXPECT_EQ(fileID.Type(), "int");
    EXPECT_EQ(fileID.Next().Name(), "m_PathID");
    EXPECT_EQ(fileID.Next().Type(), "SInt64");
    EXPECT_EQ(fileID.GetNode().m_MetaFlag & kHideInEditorMask, kHideInEditorMask);

    // The followed list passes its meta flag down to the references inside it.
    const TypeTreeIterator followed = FindAttributeInTypeTreeNoArrays(root, "m_Followed");
    ASSERT_FALSE(followed.IsNull());
    const TypeTreeIterator element = GetContainerElementType(followed);
    EXPECT_EQ(element.Type(), "PPtr<Object>");
    EXPECT_NE(element.GetNode().m_MetaFlag & kStrongPPtrMask, 0u);

    // Copying leaves the game-object link out of the tree as well.
    GenerateTypeTree(*object, &tree, kDontReadObjectsFromDiskBeforeWriting);
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_GameObject").IsNull());
}
