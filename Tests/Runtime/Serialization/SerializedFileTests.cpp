#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestTypes.h"

namespace
{
struct Monster
{
    DECLARE_SERIALIZE(Monster)
    int m_Health = 0;
    VeltoStr m_Name;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Health, "m_Health");
        transfer.Transfer(m_Name, "m_Name");
    }
};

// The class as it runs now: the health became a float under a new name.
struct MonsterNow
{
    DECLARE_SERIALIZE(Monster)
    float m_HitPoints = -1;
    VeltoStr m_Name;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_HitPoints, "m_HitPoints");
        transfer.Transfer(m_Name, "m_Name");
    }
};

const int kMonsterClassID = 1001;

// An opened file over bytes that the test keeps alive; released at scope end.
struct OpenedFile
{
    explicit OpenedFile(const dynamic_array<uint8_t>& data, TransferInstructionFlags flags = 0)
        : bytes(data)
        , file(VELTO_NEW(SerializedFile, kMemSerialization)())
    {
        result = file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), flags);
    }
    ~OpenedFile() { file->Release(); }

    dynamic_array<uint8_t> bytes;
    SerializedFile* file;
    int result;
};

dynamic_array<uint8_t> MonsterFile(int version = 15, bool bigEndian = false)
{
    SerializedFileWriter writer(version, bigEndian);
    Monster a;
    a.m_Health = 30;
    a.m_Name = "Orc";
    Monster b;
    b.m_Health = 99;
    b.m_Name = "Dragon";
    writer.AddObject(7, kMonsterClassID, b, "Monster");
    writer.AddObject(2, kMonsterClassID, a, "Monster");
    return writer.Build();
}

void PutBigEndian(dynamic_array<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSerializationStatics(); }
};
} // namespace

TEST_F(SerializedFileTest, HeaderVersionDecidesTheResult)
{
    struct Case
    {
        uint32_t version;
        int expected;
    };
    const Case cases[] = { { 16, 1 }, { 1, -1 }, { 0, -1 } };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        bytes.resize_initialized(20, 0);
        PutBigEndian(bytes, 0, 4);
        PutBigEndian(bytes, 4, 20);
        PutBigEndian(bytes, 8, c.version);
        OpenedFile opened(bytes);
        EXPECT_EQ(opened.result, c.expected) << c.version;
    }
    dynamic_array<uint8_t> tooShort;
    tooShort.resize_initialized(19, 0);
    EXPECT_EQ(OpenedFile(tooShort).result, -1);
}

TEST_F(SerializedFileTest, ObjectsMatchingTheirTreeAreReadWithTheStreamedReader)
{
    for (int version : { 9, 11, 12, 14, 15 })
    {
        for (bool bigEndian : { false, true })
        {
            OpenedFile opened(MonsterFile(version, bigEndian));
            ASSERT_EQ(opened.result, 0) << version;
            SerializedFile& file = *opened.file;
            EXPECT_EQ(file.IsBigEndian(), bigEndian);
            EXPECT_EQ(file.GetTargetPlatform(), 34);
            EXPECT_EQ(file.GetObjectCount(), 2u);
            EXPECT_EQ(file.GetHighestID(), 7);
            EXPECT_TRUE(file.IsAvailable(2));
            EXPECT_FALSE(file.IsAvailable(3));
            EXPECT_EQ(file.GetClassID(7), kMonsterClassID);
            ASSERT_NE(file.GetTypeTree(7), nullptr);

            Monster dragon;
            bool changed = true;
            ASSERT_TRUE(file.ReadObject(7, dragon, "Monster", &changed));
            EXPECT_FALSE(changed) << version;
            EXPECT_EQ(dragon.m_Health, 99);
            EXPECT_EQ(dragon.m_Name, "Dragon");
            Monster missing;
            EXPECT_FALSE(file.ReadObject(3, missing, "Monster"));
        }
    }
}

TEST_F(SerializedFileTest, ChangedLayoutIsReadSafelyWithNameAndTypeConversion)
{
    RegisterAllowNameConversion("Monster", "m_Health", "m_HitPoints");
    OpenedFile opened(MonsterFile());
    ASSERT_EQ(opened.result, 0);
    MonsterNow orc;
    bool changed = false;
    const TypeTree* stored = nullptr;
    ASSERT_TRUE(opened.file->ReadObject(2, orc, "Monster", &changed, &stored));
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored, opened.file->GetTypeTree(2));
    EXPECT_EQ(orc.m_HitPoints, 30.0f);
    EXPECT_EQ(orc.m_Name, "Orc");
    ClearGlobalAllowNameConversions();
}

TEST_F(SerializedFileTest, TargetPlatformAndEngineVersionAreChecked)
{
    {
        SerializedFileWriter writer;
        writer.SetTargetPlatform(13);
        Monster m;
        writer.AddObject(1, kMonsterClassID, m, "Monster");
        ConsoleCapture console;
        OpenedFile opened(writer.Build());
        const std::string log = console.Take();
        EXPECT_EQ(opened.result, -1);
        EXPECT_NE(log.find("created for another build target that is not compatible with this platform.\nPlease make "
                           "sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                           "Build target is: 13\n"),
            std::string::npos);
    }
    // Each row names what the open must log: the version error ending in the version it names, or
    // nothing.
    const std::string versionError
        = "Invalid serialized file version. File: \"MemoryStream\". Expected version: 5.3.4z4. Actual version: ";
    struct Case
    {
        const char* version;
        bool trees;
        bool objects;
        int expected;
        const char* error; // after the version error's start
    };
    const Case cases[] = {
        { "5.3.4z5", false, true, -1, "5.3.4z5." }, // another engine's
        { "5.3.4z4", false, true, 0, kNothingLogged }, // this engine's
        { "anything\n2", false, true, 0,
            kNothingLogged }, // after a line feed only what follows counts, and 2 is accepted
        { "anything\n3", false, true, -1, "anything\n3." },
        { "5.3.4z5", true, true, 0, kNothingLogged }, // files with type trees are not compared
        { "5.3.4z5", false, false, 0, kNothingLogged }, // nor are files without objects
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer;
        writer.SetEngineVersion(c.version);
        writer.SetTypeTreesEnabled(c.trees);
        Monster m;
        if (c.objects)
            writer.AddObject(1, kMonsterClassID, m, "Monster");
        const dynamic_array<uint8_t> built = writer.Build();
        ConsoleCapture console;
        EXPECT_EQ(OpenedFile(built).result, c.expected) << c.version;
        if (c.error == kNothingLogged)
            EXPECT_TRUE(console.Logged(kNothingLogged)) << c.version;
        else
            EXPECT_TRUE(console.Logged((versionError + c.error).c_str())) << c.version;
    }
}

TEST_F(SerializedFileTest, HeaderRangesAreCheckedBeforeAnythingIsRead)
{
    const dynamic_array<uint8_t> good = MonsterFile();
    ASSERT_EQ(OpenedFile(good).result, 0);
    // Each row names what the open must log: the header's ranges are refused without a message.
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        const char* error;
    };
    const Case cases[] = {
        { "metadata size beyond the file", 0, 0x7FFFFFF0u, kNothingLogged },
        { "metadata size marker", 0, 0xFFFFFFFFu, kNothingLogged },
        { "file size beyond the data", 4, 0x7FFFFFF0u, kNothingLogged },
        { "file size zero", 4, 0, kNothingLogged },
        { "data offset beyond the file size", 12, 0x7FFFFFF0u, kNothingLogged },
        { "byte order above 1", 16, 0x02000000u, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = good;
        PutBigEndian(bytes, c.at, c.value);
        ConsoleCapture console;
        EXPECT_EQ(OpenedFile(bytes).result, -1) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
    }
    // A read offset that pushes the file past the end of its container.
    dynamic_array<uint8_t> bytes = good;
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ConsoleCapture console;
    EXPECT_EQ(file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0, 16, bytes.size()), -1);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    file->Release();
}

TEST_F(SerializedFileTest, ObjectTableAndIndicesAreChecked)
{
    Monster m;
    dynamic_array<uint8_t> small;
    small.resize_initialized(8, 0);
    // Each row names what the open must log; bad indices are refused without a message.
    struct Case
    {
        const char* what;
        int16_t scriptIndex;
        int scriptFileIndex;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        { "valid script reference", 0, 1, true, kNothingLogged },
        { "script index past the table", 1, 1, false, kNothingLogged },
        { "script naming a missing external", 0, 2, false, kNothingLogged },
        { "negative script index", -2, 1, false, kNothingLogged },
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer;
        writer.AddExternal("other.assets");
        writer.AddScriptReference(c.scriptFileIndex, 11);
        writer.AddObject(1, 114, m, "MonoBehaviour", -1, c.scriptIndex);
        const dynamic_array<uint8_t> built = writer.Build();
        ConsoleCapture console;
        EXPECT_EQ(OpenedFile(built).result == 0, c.ok) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
    }

    // An object whose data runs past the file: patch its size in the table.
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, kMonsterClassID, kMonsterClassID, small);
    dynamic_array<uint8_t> bytes = writer.Build();
    const uint32_t size = 8;
    const uint8_t* sizeBytes = reinterpret_cast<const uint8_t*>(&size);
    for (size_t i = 20; i + 4 <= bytes.size(); ++i)
    {
        if (memcmp(&bytes[i], sizeBytes, 4) == 0)
        {
            const uint32_t huge = 0x00FFFFFFu;
            memcpy(&bytes[i], &huge, 4);
            break;
        }
    }
    ConsoleCapture console;
    EXPECT_EQ(OpenedFile(bytes).result, -1);
    EXPECT_TRUE(console.Logged(kNothingLogged));
}

TEST_F(SerializedFileTest, TheWriterGivesEachScriptOneEntryAsFarAsSixteenBitIndicesReach)
{
    // Components of one script share its entry; 32,768 scripts fill the table an object's 16-bit
    // index can name, and the file opens with the last of them.
    Monster m;
    SerializedFileWriter writer;
    writer.AddExternal("scripts.assets");
    EXPECT_EQ(writer.AddScriptReference(1, 1), 0);
    EXPECT_EQ(writer.AddScriptReference(1, 1), 0);
    for (int script = 2; script <= 32768; ++script)
        ASSERT_EQ(writer.AddScriptReference(1, script), script - 1);
    EXPECT_EQ(writer.AddScriptReference(1, 32769), -1);
    EXPECT_EQ(writer.AddScriptReference(1, 32768), 32767);
    writer.AddObject(1, 114, m, "MonsterScript", -1, 0);
    writer.AddObject(2, 114, m, "MonsterScript", -1, 32767);
    OpenedFile opened(writer.Build());
    ASSERT_EQ(opened.result, 0) << opened.file->GetOpenError().c_str();
    EXPECT_EQ(opened.file->GetScriptTypes().size(), 32768u);
    int classID = 0;
    LocalSerializedObjectIdentifier script;
    MemLabelIdentifier label;
    ASSERT_TRUE(opened.file->GetProduceData(2, classID, script, label));
    EXPECT_EQ(script.localSerializedFileIndex, 1);
    EXPECT_EQ(script.localIdentifierInFile, 32768);
}

TEST_F(SerializedFileTest, SizeMismatchIsReported)
{
    SerializedFileWriter writer;
    BoolAlignInt value;
    value.number = 3;
    TypeTree tree;
    GenerateTypeTreeForValue(value, "BoolAlignInt", &tree, 0);
    writer.SetTypeTreesEnabled(false);
    dynamic_array<uint8_t> bytes;
    bytes.resize_initialized(12, 0); // four bytes more than the class reads
    writer.AddObjectBytes(1, 5, 5, bytes);
    OpenedFile opened(writer.Build());
    ASSERT_EQ(opened.result, 0);
    ConsoleCapture console;
    opened.file->ReadObject(1, value, "BoolAlignInt");
    const std::string log = console.Take();
    EXPECT_NE(
        log.find("Mismatched serialization in the builtin class 'BoolAlignInt'. (Read 8 bytes but expected 12 bytes)"),
        std::string::npos);
}

TEST_F(SerializedFileTest, OpensFromDiskThroughTheFileCacher)
{
    const TemporaryFolder folder;
    const std::string path = folder.Path("monsters.assets");
    SerializedFileWriter writer;
    std::vector<Monster> monsters(500);
    for (size_t i = 0; i < monsters.size(); ++i)
    {
        monsters[i].m_Health = static_cast<int>(i);
        monsters[i].m_Name = "monster";
        writer.AddObject(static_cast<long long>(i + 1), kMonsterClassID, monsters[i], "Monster");
    }
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    ASSERT_EQ(file->InitializeRead(path.c_str(), images, 7168, 2, 0), 0);
    for (long long id : { 1LL, 250LL, 500LL })
    {
        Monster back;
        ASSERT_TRUE(file->ReadObject(id, back, "Monster"));
        EXPECT_EQ(back.m_Health, id - 1);
        EXPECT_EQ(back.m_Name, "monster");
    }
    file->Release();
}

namespace
{
// Where a resource or a bundle keeps a file: other bytes before it and after it.
const size_t kBytesBefore = 100;
const size_t kBytesAfter = 64;

dynamic_array<uint8_t> InsideOtherBytes(const dynamic_array<uint8_t>& file)
{
    dynamic_array<uint8_t> container;
    container.resize_initialized(kBytesBefore, 0xAB);
    container.insert(container.end(), file.begin(), file.end());
    for (size_t i = 0; i < kBytesAfter; ++i)
        container.push_back(0xCD);
    return container;
}

void ExpectBothMonsters(SerializedFile& file, const char* what)
{
    ASSERT_EQ(file.GetObjectCount(), 2u) << what;
    Monster orc, dragon;
    ASSERT_TRUE(file.ReadObject(2, orc, "Monster")) << what;
    ASSERT_TRUE(file.ReadObject(7, dragon, "Monster")) << what;
    EXPECT_EQ(orc.m_Health, 30) << what;
    EXPECT_EQ(orc.m_Name, "Orc") << what;
    EXPECT_EQ(dragon.m_Health, 99) << what;
    EXPECT_EQ(dragon.m_Name, "Dragon") << what;
}
} // namespace

TEST_F(SerializedFileTest, AFileBehindOtherBytesOpensWithTheDefaultLength)
{
    for (int version : { 9, 12, 15 })
    {
        for (bool bigEndian : { false, true })
        {
            const dynamic_array<uint8_t> container = InsideOtherBytes(MonsterFile(version, bigEndian));
            SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
            EXPECT_EQ(file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(container), 0, kBytesBefore), 0)
                << version << (bigEndian ? " big-endian" : "");
            ExpectBothMonsters(*file, bigEndian ? "big-endian" : "little-endian");
            file->Release();
        }
    }

    // The same from disk through the file cacher, whose blocks do not start where the file does.
    char path[] = "/tmp/velto-serialized-file-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    const dynamic_array<uint8_t> container = InsideOtherBytes(MonsterFile());
    ASSERT_EQ(write(descriptor, container.data(), container.size()), static_cast<ssize_t>(container.size()));
    close(descriptor);
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    EXPECT_EQ(file->InitializeRead(path, images, 64, 2, 0, kBytesBefore), 0);
    ExpectBothMonsters(*file, "from disk");
    file->Release();
    unlink(path);
}

TEST_F(SerializedFileTest, TheLengthIsWhereTheSourceEnds)
{
    // The length counts from the source's first byte, like the read offset: the file fails to
    // open only when read offset + file size passes it.
    const dynamic_array<uint8_t> inner = MonsterFile();
    const dynamic_array<uint8_t> container = InsideOtherBytes(inner);
    struct Case
    {
        const char* what;
        size_t length;
        int expected;
    };
    const Case cases[] = {
        { "end of the source (all ones)", SIZE_MAX, 0 },
        { "end of the source (32-bit all ones)", 0xFFFFFFFFu, 0 },
        { "the source's length", container.size(), 0 },
        { "exactly where the file ends", kBytesBefore + inner.size(), 0 },
        { "one byte before the file ends", kBytesBefore + inner.size() - 1, -1 },
        { "the file's own size", inner.size(), -1 },
        { "past the end of the source", container.size() + 1, -1 },
    };
    for (const Case& c : cases)
    {
        SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
        EXPECT_EQ(file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(container), 0, kBytesBefore, c.length),
            c.expected)
            << c.what;
        file->Release();
    }
}

TEST_F(SerializedFileTest, AFileSmallerThanItsHeaderIsRefused)
{
    // Version 9 header claiming a file size of 19 bytes, followed by 22 bytes of metadata that
    // would parse: an empty engine version, platform 34, no types, the ignored word, no objects,
    // no externals and the ignored string. The metadata cannot lie inside a 19-byte file.
    dynamic_array<uint8_t> bytes;
    bytes.resize_initialized(20 + 22, 0);
    PutBigEndian(bytes, 0, 22);
    PutBigEndian(bytes, 4, 19);
    PutBigEndian(bytes, 8, 9);
    bytes[21] = 34; // little-endian platform after the empty string at 20
    EXPECT_EQ(OpenedFile(bytes).result, -1);
    // The same metadata in a file of the right size opens.
    PutBigEndian(bytes, 4, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(OpenedFile(bytes).result, 0);
}

TEST(SerializedFileFormat, HelpersAndClassRemapping)
{
    EXPECT_FALSE(HasScriptTypeIndex(10));
    EXPECT_TRUE(HasScriptTypeIndex(11));
    EXPECT_TRUE(HasTypeTreeHashes(13));
    EXPECT_TRUE(CanHaveStrippedObject(15));
    EXPECT_TRUE(IsTypeIDScript(-1));
    const int remaps[][2] = { { 241, 240 }, { 243, 273 }, { 245, 272 }, { 1012, 1011 }, { 114, 114 }, { 1, 1 } };
    for (const auto& remap : remaps)
        EXPECT_EQ(RemapClassIDToNewClassID(remap[0], false), remap[1]);
    dynamic_array<uint8_t> bytes = BytesOf({ 'a', 'b', 0, 'c' });
    const uint8_t* cursor = bytes.data();
    VeltoStr text;
    EXPECT_TRUE(ReadString(text, cursor, bytes.data() + bytes.size()));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(ReadString(text, cursor, bytes.data() + bytes.size()));
}
