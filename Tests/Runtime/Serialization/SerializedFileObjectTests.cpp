// Reading engine objects (produced through their class) out of a serialized file.
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

namespace
{
class SerializedFileObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        if (m_File != nullptr)
            m_File->Release();
    }
    SerialTestObject* Make()
    {
        SerialTestObject* object = MakeSerialTestObject<SerialTestObject>();
        m_Objects.push_back(object);
        return object;
    }

    // A file holding one SerialTestObject under local id 5, written from an object whose
    // layout is the running one, or one with an extra field; damage, when given, changes the
    // object's stored bytes.
    void Open(bool changedLayout, bool bigEndian = false, TransferInstructionFlags flags = 0,
        const std::function<void(dynamic_array<uint8_t>&)>& damage = nullptr)
    {
        SerialTestObject* stored = Make();
        stored->m_Number = 42;
        stored->m_Ratio = 1.5f;
        stored->m_Name = "orc";
        stored->m_HasExtraField = changedLayout;
        TypeTree tree;
        GenerateTypeTree(*stored, &tree);
        dynamic_array<uint8_t> data;
        if (bigEndian)
        {
            MemoryCacheWriter memory(data);
            StreamedBinaryWrite<true> writer;
            writer.Init(0, BuildTargetSelection::NoTarget());
            writer.GetCachedWriter().InitWrite(memory);
            stored->VirtualRedirectTransfer(writer);
            writer.GetCachedWriter().CompleteWriting();
        }
        else
        {
            ASSERT_TRUE(WriteObjectToVector(*stored, &data));
        }
        if (damage)
            damage(data);
        SerializedFileWriter writer(15, bigEndian);
        writer.AddType(kClassIDMesh, tree);
        writer.AddObjectBytes(5, kClassIDMesh, kClassIDMesh, data);
        m_Bytes = writer.Build();
        m_File = VELTO_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(m_File->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(m_Bytes), flags), 0);
    }

    // The object the persistent manager would produce for the identifier.
    SerialTestObject* Produce(long long localID)
    {
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label = kMemDefault;
        EXPECT_TRUE(m_File->GetProduceData(localID, classID, script, label));
        EXPECT_EQ(classID, kClassIDMesh);
        EXPECT_EQ(script.localSerializedFileIndex, -1);
        EXPECT_EQ(label, kMemBaseObject);
        return Make();
    }

    std::vector<Object*> m_Objects;
    dynamic_array<uint8_t> m_Bytes;
    SerializedFile* m_File = nullptr;
};
} // namespace

TEST_F(SerializedFileObjectTest, MatchingLayoutIsReadWithTheStreamedReader)
{
    for (bool bigEndian : { false, true })
    {
        SCOPED_TRACE(bigEndian);
        Open(false, bigEndian);
        SerialTestObject* object = Produce(5);
        const TypeTree* stored = nullptr;
        bool changed = true;
        ASSERT_TRUE(m_File->ReadObject(5, kCreateObjectDefault, true, &stored, &changed, *object));
        EXPECT_FALSE(changed);
        EXPECT_EQ(stored, m_File->GetTypeTree(5));
        EXPECT_EQ(object->m_ResetCalls, 0);
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_EQ(object->m_Number, 42);
        EXPECT_EQ(object->m_Ratio, 1.5f);
        EXPECT_EQ(object->m_Name, "orc");
        EXPECT_EQ(object->GetHideFlags(), 0);
        const TransferInstructionFlags expected = kReadWriteFromSerializedFile | kSerializedFileFlag
            | (bigEndian ? static_cast<TransferInstructionFlags>(kSwapEndianess) : 0u);
        EXPECT_EQ(object->m_LastFlags, expected);
        m_File->Release();
        m_File = nullptr;
    }
}

TEST_F(SerializedFileObjectTest, ChangedLayoutIsResetThenReadSafely)
{
    Open(true);
    SerialTestObject* object = Produce(5);
    bool changed = false;
    ASSERT_TRUE(m_File->ReadObject(5, kCreateObjectFromNonMainThread, false, nullptr, &changed, *object));
    EXPECT_TRUE(changed);
    EXPECT_EQ(object->m_ResetCalls, 1);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->m_Number, 42);
    EXPECT_EQ(object->m_Ratio, 1.5f);
    EXPECT_EQ(object->m_Name, "orc");
    // Made on the loading thread: the transfer is told so.
    EXPECT_NE(object->m_LastFlags & kThreadedSerialization, 0u);
}

TEST_F(SerializedFileObjectTest, AnObjectWhoseDataRunsShortOrHoldsABadLengthIsNamedInTheCorruptedLine)
{
    const auto cut = [](dynamic_array<uint8_t>& data) { data.resize_uninitialized(6); };
    // The length word before the name "orc", in either byte order, made one the data cannot hold.
    const auto hugeName = [](dynamic_array<uint8_t>& data)
    {
        for (size_t at = 0; at + 7 <= data.size(); ++at)
        {
            if (memcmp(&data[at + 4], "orc", 3) == 0)
                memset(&data[at], 0x7F, 4);
        }
    };
    struct Case
    {
        const char* what;
        bool changedLayout;
        bool bigEndian;
        std::function<void(dynamic_array<uint8_t>&)> damage;
    };
    const Case cases[] = {
        { "cut short, streamed", false, false, cut },
        { "cut short, streamed big-endian", false, true, cut },
        { "cut short, read safely", true, false, cut },
        { "a name past its data, streamed", false, false, hugeName },
        { "a name past its data, streamed big-endian", false, true, hugeName },
        { "a name past its data, read safely", true, false, hugeName },
    };
    const std::string named = "The file 'MemoryStream' is corrupted! Remove it and launch velto again!\n"
                              "[The object at path id 5 (class Mesh) reads past its data: Position out of bounds!]";
    for (const Case& c : cases)
    {
        Open(c.changedLayout, c.bigEndian, 0, c.damage);
        SerialTestObject* object = Produce(5);
        ConsoleCapture console;
        EXPECT_TRUE(m_File->ReadObject(5, kCreateObjectDefault, true, nullptr, nullptr, *object)) << c.what;
        const std::string log = console.Take();
        EXPECT_EQ(CountOccurrences(log, named), 1) << c.what << "\n" << log;
        EXPECT_EQ(CountOccurrences(log, CorruptedMessage("MemoryStream")), 0) << c.what;
        m_File->Release();
        m_File = nullptr;
    }
    // The reader names only the object it fills: once the read is over, a damaged read of other
    // bytes says what it always said.
    dynamic_array<uint8_t> bytes = BytesOf({ 1, 2 });
    MemoryCacheReader memory(bytes);
    CachedReader reader;
    reader.InitRead(memory, 0, bytes.size());
    int32_t value = 0;
    ConsoleCapture console;
    reader.Read(value);
    reader.End();
    EXPECT_EQ(CountOccurrences(console.Take(), CorruptedMessage("MemoryStream")), 1);
}

TEST_F(SerializedFileObjectTest, MissingIdentifierLeavesEverythingUntouched)
{
    Open(false);
    SerialTestObject* object = Make();
    const TypeTree* stored = reinterpret_cast<const TypeTree*>(&m_Bytes);
    bool changed = true;
    EXPECT_FALSE(m_File->ReadObject(6, kCreateObjectDefault, true, &stored, &changed, *object));
    EXPECT_EQ(stored, reinterpret_cast<const TypeTree*>(&m_Bytes));
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->m_LastFlags, 0u);
}

TEST(SerializedFileFormat, ObjectsAreFoundByIdentifierWhetherOrNotTheIdentifiersRunOnWithoutGaps)
{
    PrepareSerialTestObjects();
    SerialTestObject* stored = MakeSerialTestObject<SerialTestObject>();
    TypeTree tree;
    GenerateTypeTree(*stored, &tree);
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*stored, &data));
    DestroySingleObject(stored);
    const long long kMinId = std::numeric_limits<long long>::min();
    const long long kMaxId = std::numeric_limits<long long>::max();
    struct Case
    {
        std::vector<long long> stored;
        std::vector<long long> absent;
    };
    const Case cases[] = {
        { { 1, 2, 3, 4 }, { 0, 5, -1 } },
        { { 7, 8, 9 }, { 6, 10, 1 } },
        { { 2, 3, 10, 11, 40 }, { 1, 4, 5, 12, 39, 41 } },
        { { -3, -1, 1, 3 }, { -2, 0, 2, 4 } },
        // Ids from data span 64 bits: the distance from the first id must not overflow.
        { { 1, 2, 3 }, { kMinId, kMaxId } },
        { { -5, 7 }, { kMinId, kMaxId } },
        { { kMinId, -1, kMaxId }, { kMinId + 1, 0, kMaxId - 1 } },
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer(15, false);
        writer.AddType(kClassIDMesh, tree);
        for (long long id : c.stored)
            writer.AddObjectBytes(id, kClassIDMesh, kClassIDMesh, data);
        dynamic_array<uint8_t> bytes = writer.Build();
        SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0), 0);
        for (long long id : c.stored)
            EXPECT_TRUE(file->IsAvailable(id)) << id;
        for (long long id : c.absent)
            EXPECT_FALSE(file->IsAvailable(id)) << id;
        file->Release();
    }
}

TEST_F(SerializedFileObjectTest, BuiltinResourceObjectsGetEveryHideFlag)
{
    Open(false, false, kIsBuiltinResourcesFile);
    SerialTestObject* object = Produce(5);
    ASSERT_TRUE(m_File->ReadObject(5, kCreateObjectDefault, true, nullptr, nullptr, *object));
    EXPECT_EQ(object->GetHideFlags(), 0x3F);
    EXPECT_EQ(object->m_Number, 42);
}

TEST_F(SerializedFileObjectTest, AllFileIDsListsOnlyObjectsOfProducibleClasses)
{
    dynamic_array<uint8_t> data;
    data.resize_initialized(4, 0);
    SerializedFileWriter writer;
    writer.AddObjectBytes(3, kClassIDMesh, kClassIDMesh, data);
    writer.AddObjectBytes(8, 1001, 1001, data); // no class of that id is registered
    writer.AddObjectBytes(9, kClassIDGameObject, kClassIDGameObject, data);
    m_Bytes = writer.Build();
    m_File = VELTO_NEW(SerializedFile, kMemSerialization)();
    ASSERT_EQ(m_File->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(m_Bytes), 0), 0);
    dynamic_array<long long> ids;
    m_File->GetAllFileIDs(ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 9);
    dynamic_array<long long> all;
    m_File->GetAllFileIDsUnchecked(all);
    EXPECT_EQ(all.size(), 3u);
}

TEST(SerializedFileFormat, BuiltinScriptsBecomeTheirBuiltinClass)
{
    struct Case
    {
        const char* path;
        uint32_t guidWord2;
        long long localID;
        int expected;
    };
    const Case cases[] = {
        { "library/velto default resources", 0, 12000, 218 },
        { "elsewhere", 14, 12000, 218 },
        { "library/velto default resources", 0, 11999, 114 },
        { "elsewhere", 13, 12000, 114 },
    };
    for (const Case& c : cases)
    {
        FileIdentifier file;
        file.pathName = c.path;
        file.guid.data[2] = c.guidWord2;
        EXPECT_EQ(RemapMonoBehaviourToBuiltinClassID(file, c.localID), c.expected) << c.path << " " << c.localID;
    }
}

TEST(SerializedFileFormat, TextFilesAreRecognisedByTheirMagic)
{
    EnsureSerializationStatics();
    struct Case
    {
        const char* contents;
        bool expected;
    };
    const Case cases[] = { { "%YAML 1.1\n%TAG !u!", true }, { "%YAML 1.", false }, { "binary data, no magic", false } };
    const TemporaryFolder folder;
    for (const Case& c : cases)
    {
        const std::string path = folder.Path("text.assets");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.contents;
        }
        EXPECT_EQ(IsSerializedFileTextFile(path.c_str()), c.expected) << c.contents;
    }
    EXPECT_FALSE(IsSerializedFileTextFile(folder.Path("missing.assets").c_str()));
}
