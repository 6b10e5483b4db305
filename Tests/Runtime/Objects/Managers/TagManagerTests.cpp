#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/VeltoStrText.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The tag manager's data as the writer stores it, so a test can store what no running tag manager
// would write (gaps, clashes, too many layers).
struct StoredTagManager
{
    DECLARE_SERIALIZE(TagManager)
    std::vector<VeltoStr> tags;
    std::vector<VeltoStr> layers;
    std::vector<SortingLayerEntry> sortingLayers;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 2048);
        transfer.Transfer(layers, "layers", 2048);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// The first stored form: one field per layer.
struct StoredTagManagerVersion1
{
    DECLARE_SERIALIZE(TagManager)
    std::vector<VeltoStr> tags;
    VeltoStr layers[kLayerCount];
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags", 2048);
        for (int i = 0; i < kLayerCount; ++i)
        {
            char field[32];
            snprintf(field, sizeof(field), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], field);
        }
    }
};

std::vector<VeltoStr> Names(std::initializer_list<const char*> names)
{
    std::vector<VeltoStr> result;
    for (const char* name : names)
        result.push_back(VeltoStr(name));
    return result;
}

std::vector<SortingLayerEntry> SortingLayers(std::initializer_list<std::pair<const char*, uint32_t>> entries)
{
    std::vector<SortingLayerEntry> result;
    for (const auto& entry : entries)
        result.push_back(SortingLayerEntry(entry.first, entry.second));
    return result;
}

class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Tags = static_cast<TagManager*>(Object::Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Tags);
        ASSERT_EQ(kClassIDTagManager, m_Tags->GetClassIDVirtualInternal());
        m_Tags->Reset();
    }
    void TearDown() override
    {
        if (m_Tags != nullptr)
            DestroySingleObject(m_Tags);
    }

    // Reads the stored form into the tag manager with the streamed reader.
    void Read(StoredTagManager& stored)
    {
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
        ASSERT_TRUE(ReadValueFromVector(*m_Tags, bytes, 0));
    }

    TagManager* m_Tags = nullptr;
};

TEST_F(TagManagerTest, DefaultsNameTheBuiltInTagsAndLayers)
{
    struct Case
    {
        uint32_t number;
        const char* tag;
        const char* layer;
    };
    const Case cases[] = {
        { 0, "Untagged", "Default" },
        { 1, "Respawn", "TransparentFX" },
        { 2, "Finish", "Ignore Raycast" },
        { 3, "EditorOnly", "" },
        { 4, "", "Water" },
        { 5, "MainCamera", "UI" },
        { 6, "Player", "" },
        { 7, "GameController", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.tag, Text(m_Tags->TagToString(c.number)));
        EXPECT_EQ(c.layer, Text(m_Tags->LayerToString(c.number)));
        if (c.tag[0] != '\0')
        {
            EXPECT_EQ(static_cast<int>(c.number), m_Tags->StringToTag(c.tag));
        }
        if (c.layer[0] != '\0')
        {
            EXPECT_EQ(static_cast<int>(c.number), m_Tags->StringToLayer(c.layer));
        }
    }
    EXPECT_EQ(7u, m_Tags->GetTags().size());
    EXPECT_EQ(-1, m_Tags->StringToTag("untagged"));
    EXPECT_EQ(-1, m_Tags->StringToTag("Enemy"));
    EXPECT_EQ(-1, m_Tags->StringToLayer("water"));
    EXPECT_EQ("", Text(m_Tags->TagToString(20000)));

    ASSERT_EQ(1, m_Tags->GetSortingLayerCount());
    EXPECT_EQ("Default", Text(m_Tags->GetSortingLayerName(0)));
    EXPECT_EQ(0u, m_Tags->GetSortingLayerUniqueID(0));
    EXPECT_EQ(0, m_Tags->GetDefaultSortingLayerIndex());
}

TEST_F(TagManagerTest, LayerNumbersOutsideTheRangeAreRefused)
{
    ConsoleCapture console;
    EXPECT_EQ("", Text(m_Tags->LayerToString(32)));
    EXPECT_EQ("", Text(m_Tags->LayerToString(0xFFFFFFFFu)));
    m_Tags->RegisterLayer(40, "Far");
    EXPECT_EQ(-1, m_Tags->StringToLayer("Far"));
    EXPECT_EQ(3, console.Count("Layer index out of bounds"));
}

TEST_F(TagManagerTest, RegisteringKeepsExistingEntriesAndLogsTheClash)
{
    ConsoleCapture console;
    m_Tags->RegisterTag(9, "Player");
    EXPECT_EQ(6, m_Tags->StringToTag("Player"));
    EXPECT_EQ("Player", Text(m_Tags->TagToString(9)));
    m_Tags->RegisterTag(5, "Hero");
    EXPECT_EQ("MainCamera", Text(m_Tags->TagToString(5)));
    EXPECT_EQ(5, m_Tags->StringToTag("Hero"));

    m_Tags->RegisterLayer(4, "Lava");
    EXPECT_EQ("Water", Text(m_Tags->LayerToString(4)));
    EXPECT_EQ(4, m_Tags->StringToLayer("Lava"));

    const std::string text = console.Get();
    EXPECT_EQ(1, CountOccurrences(text, "Default GameObject Tag: Player already registered"));
    EXPECT_EQ(1, CountOccurrences(text, "Default GameObject Tag for name: Hero already registered"));
    EXPECT_EQ(1, CountOccurrences(text, "Default GameObject BitMask for name: Lava already registered"));
}

TEST_F(TagManagerTest, StoredUserTagsAreNumberedFrom20000SkippingEmptyNames)
{
    StoredTagManager stored;
    stored.tags = Names({ "Enemy", "", "Boss" });
    Read(stored);
    EXPECT_EQ(20000, m_Tags->StringToTag("Enemy"));
    EXPECT_EQ(20001, m_Tags->StringToTag("Boss"));
    EXPECT_EQ("Enemy", Text(m_Tags->TagToString(20000)));
    EXPECT_EQ("Boss", Text(m_Tags->TagToString(20001)));
    EXPECT_EQ("", Text(m_Tags->TagToString(20002)));
    EXPECT_EQ(9u, m_Tags->GetTags().size());
    // The built-in names survive a read.
    EXPECT_EQ(5, m_Tags->StringToTag("MainCamera"));
}

TEST_F(TagManagerTest, StoredUserTagWithABuiltInNameKeepsTheBuiltInId)
{
    ConsoleCapture console;
    StoredTagManager stored;
    stored.tags = Names({ "Player" });
    Read(stored);
    EXPECT_EQ(6, m_Tags->StringToTag("Player"));
    EXPECT_EQ("Player", Text(m_Tags->TagToString(20000)));
    EXPECT_EQ(1, console.Count("Default GameObject Tag: Player already registered"));
}

TEST_F(TagManagerTest, StoredLayersNameOnlyTheUserLayers)
{
    StoredTagManager stored;
    for (int i = 0; i < 40; ++i)
        stored.layers.push_back(VeltoStr(("Layer" + std::to_string(i)).c_str()));
    stored.layers[4] = "Lava";
    Read(stored);
    EXPECT_EQ("Water", Text(m_Tags->LayerToString(4)));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Lava"));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Layer3"));
    EXPECT_EQ("Layer8", Text(m_Tags->LayerToString(8)));
    EXPECT_EQ(31, m_Tags->StringToLayer("Layer31"));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Layer32"));

    // A short list names only the layers it reaches.
    StoredTagManager shortList;
    shortList.layers = Names({ "a", "b", "c", "d", "e", "f", "g", "h", "Ground" });
    Read(shortList);
    EXPECT_EQ("Ground", Text(m_Tags->LayerToString(8)));
    EXPECT_EQ("", Text(m_Tags->LayerToString(9)));
    EXPECT_EQ(-1, m_Tags->StringToLayer("Layer8"));
}

TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    StoredTagManager stored;
    stored.sortingLayers = SortingLayers({ { "Back", 5 }, { "Default", 0 }, { "Front", 7 } });
    Read(stored);
    ASSERT_EQ(3, m_Tags->GetSortingLayerCount());
    EXPECT_EQ(1, m_Tags->GetDefaultSortingLayerIndex());

    struct Case
    {
        const char* name;
        int uniqueID;
        int value;
    };
    const Case cases[] = { { "Back", 5, -1 }, { "Default", 0, 0 }, { "Front", 7, 1 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, m_Tags->GetSortingLayerValueFromUniqueID(c.uniqueID));
        EXPECT_EQ(c.value, m_Tags->GetSortingLayerValueFromName(c.name));
        EXPECT_EQ(c.uniqueID, m_Tags->GetSortingLayerUniqueIDFromName(c.name));
        EXPECT_EQ(c.uniqueID, m_Tags->GetSortingLayerUniqueIDFromValue(c.value));
        EXPECT_EQ(c.name, Text(m_Tags->GetSortingLayerNameFromUniqueID(c.uniqueID)));
        EXPECT_EQ(c.value + 1, m_Tags->GetSortingLayerIndexFromValue(c.value));
        EXPECT_TRUE(m_Tags->IsSortingLayerUniqueIDValid(c.uniqueID));
    }

    // What names no layer converts to 0 or "<unknown layer>".
    EXPECT_EQ(0, m_Tags->GetSortingLayerIndexFromValue(5));
    EXPECT_EQ(0, m_Tags->GetSortingLayerIndexFromValue(-2));
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromValue(2));
    EXPECT_EQ("<unknown layer>", Text(m_Tags->GetSortingLayerNameFromUniqueID(9)));
    EXPECT_EQ(0, m_Tags->GetSortingLayerValueFromUniqueID(9));
    EXPECT_EQ(0, m_Tags->GetSortingLayerValueFromName("Middle"));
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromName("Middle"));
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromName(""));
    EXPECT_FALSE(m_Tags->IsSortingLayerUniqueIDValid(9));
    EXPECT_EQ("", Text(m_Tags->GetSortingLayerName(3)));
    EXPECT_EQ("", Text(m_Tags->GetSortingLayerName(-1)));
    EXPECT_EQ(0u, m_Tags->GetSortingLayerUniqueID(3));
    EXPECT_EQ(0u, m_Tags->GetSortingLayerUniqueID(-1));
    // A value far outside the array must not wrap around into it.
    EXPECT_EQ(0, m_Tags->GetSortingLayerUniqueIDFromValue(0x7FFFFFFF));
}

TEST_F(TagManagerTest, SortingLayersWithoutTheDefaultGetItFirst)
{
    StoredTagManager stored;
    stored.sortingLayers = SortingLayers({ { "Back", 5 }, { "Front", 7 } });
    Read(stored);
    ASSERT_EQ(3, m_Tags->GetSortingLayerCount());
    EXPECT_EQ("Default", Text(m_Tags->GetSortingLayerName(0)));
    EXPECT_EQ(0u, m_Tags->GetSortingLayerUniqueID(0));
    EXPECT_EQ(0, m_Tags->GetDefaultSortingLayerIndex());
    EXPECT_EQ(2, m_Tags->GetSortingLayerValueFromName("Front"));
}

TEST_F(TagManagerTest, WrittenDataReadsBackTheSame)
{
    StoredTagManager stored;
    stored.tags = Names({ "Enemy", "Boss" });
    // The manager writes the built-in layer names it always has.
    stored.layers = Names({ "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ground" });
    stored.layers.resize(kLayerCount);
    stored.layers[31] = "Sky";
    stored.sortingLayers = SortingLayers({ { "Back", 5 }, { "Default", 0 }, { "Front", 7 } });
    Read(stored);
    // A tag outside the user range is not written.
    m_Tags->RegisterTag(40000, "Outside");

    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteValueToVector(*m_Tags, &written, 0));
    dynamic_array<uint8_t> expected;
    ASSERT_TRUE(WriteValueToVector(stored, &expected, 0));
    EXPECT_EQ(
        std::vector<uint8_t>(expected.begin(), expected.end()), std::vector<uint8_t>(written.begin(), written.end()));
}

TEST_F(TagManagerTest, DataWithTypeTreesIsReadThroughTheFile)
{
    InMemoryPersistentManager files;
    StoredTagManagerVersion1 old;
    old.tags = Names({ "Enemy" });
    old.layers[2] = "Ignored";
    old.layers[9] = "Ground";
    SerializedFileWriter writer;
    writer.AddObject(3, kClassIDTagManager, old, "TagManager");
    ASSERT_TRUE(files.AddFile("globalgamemanagers", writer.Build()));

    // The old layout stores no sorting layers: the default one stays.
    const int instanceID = files.GetInstanceIDFromPathAndFileID("globalgamemanagers", 3);
    TagManager* loaded = static_cast<TagManager*>(InstanceIDToObject(instanceID));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(20000, loaded->StringToTag("Enemy"));
    EXPECT_EQ("Ground", Text(loaded->LayerToString(9)));
    EXPECT_EQ("Ignore Raycast", Text(loaded->LayerToString(2)));
    ASSERT_EQ(1, loaded->GetSortingLayerCount());
    EXPECT_EQ("Default", Text(loaded->GetSortingLayerName(0)));
}

TEST_F(TagManagerTest, IsTheManagerOfSlotTwo)
{
    EXPECT_EQ("TagManager", std::string(m_Tags->GetName()));
    EXPECT_TRUE(m_Tags->ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_EQ(nullptr, GetTagManagerPtr());
    SetManagerPtrInContext(kTagManager, m_Tags);
    EXPECT_EQ(m_Tags, &GetTagManager());
    // Destroying the manager empties its slot.
    DestroySingleObject(m_Tags);
    m_Tags = nullptr;
    EXPECT_EQ(nullptr, GetManagerFromContext(kTagManager));
}
} // namespace

namespace
{
TEST_F(TagManagerTest, TheStoredLayoutIsVersion2WithFlaggedNameLists)
{
    TypeTree tree;
    GenerateTypeTreeForValue(*m_Tags, "TagManager", &tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(2, root.GetNode().m_Version);
    struct Case
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    const Case cases[]
        = { { "tags", "vector", 2048 }, { "layers", "vector", 2048 }, { "m_SortingLayers", "vector", 0 } };
    TypeTreeIterator field = root.Children();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(c.name, field.Name().c_str());
        EXPECT_STREQ(c.type, field.Type().c_str());
        EXPECT_EQ(c.flags, field.GetNode().m_MetaFlag & 2048u);
        field = field.Next();
    }
    EXPECT_TRUE(field.IsNull());
}
} // namespace
