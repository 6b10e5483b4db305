#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Bytes of a stored terrain data written field by field, as game data holds them.
class StoredBytes
{
public:
    StoredBytes& Int(int32_t value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Long(int64_t value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Float(float value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Short(int16_t value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Byte(uint8_t value) { return Raw(&value, sizeof(value)); }
    StoredBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    StoredBytes& Text(const std::string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        Raw(text.data(), text.size());
        return Align();
    }
    StoredBytes& Reference() { return Int(0).Long(0); }
    const dynamic_array<uint8_t>& Bytes() const { return m_Bytes; }

private:
    StoredBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    dynamic_array<uint8_t> m_Bytes;
};

// The stored form of a height map: its samples, patch arrays, sides and levels as given.
struct StoredHeightmap
{
    int samples;
    int errors;
    int bounds;
    int width;
    int height;
    int levels;
};

// A terrain without trees and the given height map, every sample 1000, every error 0.5.
StoredBytes TerrainWithHeightmap(const StoredHeightmap& map)
{
    StoredBytes bytes;
    bytes.Text("Damaged");
    bytes.Int(0).Int(0).Int(512).Int(1024).Int(1).Byte(1).Byte(0).Align();
    bytes.Int(0).Int(0).Int(4).Int(16).Int(0);
    bytes.Float(0.7f).Float(0.6f).Float(0.5f).Float(0.0f).Float(0.5f).Float(0.5f).Float(0.5f);
    bytes.Int(0).Int(0).Int(0);
    bytes.Int(map.samples);
    for (int i = 0; i < map.samples; ++i)
        bytes.Short(1000);
    bytes.Align().Int(map.errors);
    for (int i = 0; i < map.errors; ++i)
        bytes.Float(0.5f);
    bytes.Int(map.bounds);
    for (int i = 0; i < map.bounds; ++i)
        bytes.Float(0.5f);
    bytes.Int(map.width).Int(map.height).Float(1.0f).Int(map.levels).Float(1.0f).Float(600.0f).Float(1.0f);
    return bytes;
}

// A terrain with two trees of one prototype and a 2 x 2 height map.
StoredBytes TwoTreeTerrain()
{
    StoredBytes bytes;
    bytes.Text("Hills");
    // Splats: no prototypes or alpha maps, resolutions, colour space, two switches.
    bytes.Int(0).Int(0).Int(512).Int(1024).Int(1).Byte(1).Byte(0).Align();
    // Details: no patches or prototypes, patch count and samples, no rotations, the grass.
    bytes.Int(0).Int(0).Int(4).Int(16).Int(0);
    bytes.Float(0.7f).Float(0.6f).Float(0.5f).Float(0.0f).Float(0.5f).Float(0.5f).Float(0.5f);
    // The trees inside the details: instances, then prototypes.
    bytes.Int(2);
    bytes.Float(0.25f).Float(0.0f).Float(0.75f).Float(1.0f).Float(1.0f).Float(0.0f).Int(-1).Int(-1).Int(0);
    bytes.Float(0.5f).Float(0.1f).Float(0.5f).Float(2.0f).Float(3.0f).Float(1.5f).Int(0x11223344).Int(-1).Int(0);
    bytes.Int(1).Reference().Float(0.25f);
    bytes.Int(0);
    // The height map: four samples, no level data, 2 x 2, thickness, levels, scale.
    bytes.Int(4).Short(0).Short(100).Short(200).Short(32766).Align();
    bytes.Int(0).Int(0).Int(2).Int(2).Float(1.0f).Int(0).Float(10.0f).Float(50.0f).Float(10.0f);
    return bytes;
}

class TerrainDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
    }
    void TearDown() override { DestroySingleObject(m_Data); }
    TerrainData* m_Data = nullptr;
};
} // namespace

TEST_F(TerrainDataTest, StoredGameDataLoadsTheTreesAndTheHeightMapAndWritesBackTheSameBytes)
{
    const StoredBytes stored = TwoTreeTerrain();
    ASSERT_TRUE(ReadObjectStream(*m_Data, stored.Bytes()));
    EXPECT_EQ(std::string("Hills"), m_Data->GetName());

    ASSERT_EQ(2u, m_Data->GetTreeInstances().size());
    const TreeInstance& tree = m_Data->GetTreeInstances()[1];
    EXPECT_EQ(Vector3f(0.5f, 0.1f, 0.5f), tree.position);
    EXPECT_EQ(2.0f, tree.widthScale);
    EXPECT_EQ(3.0f, tree.heightScale);
    EXPECT_EQ(1.5f, tree.rotation);
    EXPECT_EQ(0x11223344u, tree.color.AsUInt32());
    EXPECT_EQ(0, tree.prototypeIndex);
    ASSERT_EQ(1u, m_Data->GetTreePrototypes().size());
    EXPECT_EQ(0.25f, m_Data->GetTreePrototypes()[0].bendFactor);
    EXPECT_EQ(1, m_Data->GetSplatDatabase().m_ColorSpace);
    EXPECT_EQ(4, m_Data->GetDetailDatabase().m_PatchCount);

    Heightmap& heights = m_Data->GetHeightmap();
    EXPECT_EQ(2, heights.GetResolution());
    // All samples of one x are contiguous: (0, 1) is the second stored sample, (1, 0) the third.
    EXPECT_EQ(100, heights.GetRawHeight(0, 1));
    EXPECT_EQ(200, heights.GetRawHeight(1, 0));
    EXPECT_EQ(Vector3f(10.0f, 50.0f, 10.0f), heights.GetScale());
    EXPECT_EQ(Vector3f(10.0f, 50.0f, 10.0f), heights.GetSize());

    const dynamic_array<uint8_t> written = WriteObjectStream(*m_Data);
    ASSERT_EQ(stored.Bytes().size(), written.size());
    EXPECT_EQ(0, std::memcmp(stored.Bytes().data(), written.data(), written.size()));
}

TEST_F(TerrainDataTest, StoredDataCutShortIsRefused)
{
    const StoredBytes stored = TwoTreeTerrain();
    dynamic_array<uint8_t> cut;
    cut.assign(stored.Bytes().begin(), stored.Bytes().end() - 8);
    EXPECT_FALSE(ReadObjectStream(*m_Data, cut));
}

TEST_F(TerrainDataTest, AwakeRepairsAStoredHeightmapThatDoesNotHoldTogether)
{
    struct Case
    {
        const char* name;
        StoredHeightmap stored;
        // What survives: the stored samples (else a flat 33 x 33 grid) and the stored errors.
        bool samplesKept;
        bool errorsKept;
    };
    const int full = 33 * 33;
    const Case cases[] = {
        { "whole", { full, 5, 10, 33, 33, 1 }, true, true },
        { "samples short of the sides", { full - 40, 5, 10, 33, 33, 1 }, false, false },
        { "sides no patch grid makes", { 4, 0, 0, 2, 2, 0 }, false, false },
        { "levels that disagree with the sides", { full, 21, 42, 33, 33, 2 }, false, false },
        { "sides that differ", { 33 * 65, 5, 10, 33, 65, 1 }, false, false },
        { "an error missing", { full, 4, 10, 33, 33, 1 }, true, false },
        { "bounds missing", { full, 5, 9, 33, 33, 1 }, true, false },
    };
    for (const Case& c : cases)
    {
        TerrainData* data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        ASSERT_TRUE(ReadObjectStream(*data, TerrainWithHeightmap(c.stored).Bytes())) << c.name;
        ConsoleCapture console;
        data->AwakeFromLoad(kDidLoadFromDisk);
        const Heightmap& heightmap = data->GetHeightmap();
        EXPECT_EQ(33, heightmap.GetResolution()) << c.name;
        EXPECT_EQ(1, heightmap.GetLevels()) << c.name;
        ASSERT_EQ(static_cast<size_t>(full), heightmap.GetHeights().size()) << c.name;
        EXPECT_EQ(c.samplesKept ? 1000 : 0, heightmap.GetRawHeight(7, 9)) << c.name;
        EXPECT_EQ(c.errorsKept ? 0.5f : 0.0f, heightmap.GetMaximumHeightError(0, 0, 1)) << c.name;
        EXPECT_EQ(c.samplesKept && c.errorsKept ? 0 : 1, console.Count("Terrain heightmap")) << c.name << console.Get();
        // Every patch query stays inside the arrays.
        for (int index = 0; index < heightmap.GetTotalPatchCount(); ++index)
        {
            int x = 0, y = 0, side = 0;
            heightmap.GetPatchRegion(index, x, y, side);
            heightmap.GetBounds(x, y, side == 2 ? 0 : 1);
        }
        DestroySingleObject(data);
    }
}

// Sides that no grid has are repaired as they are read: the loading thread's base map pass asks for
// the grid's size before the asset wakes, and such a side once overflowed there.
TEST_F(TerrainDataTest, ReadingRepairsSidesThatNoGridHasBeforeAnythingAsksForTheSize)
{
    const int full = 33 * 33;
    const int sides[][2] = {
        { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() },
        { 33, std::numeric_limits<int>::min() },
        { -1, 33 },
        { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
    };
    for (const auto& side : sides)
    {
        SCOPED_TRACE(testing::Message() << side[0] << " x " << side[1]);
        TerrainData* data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(data);
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectStream(*data, TerrainWithHeightmap({ full, 5, 10, side[0], side[1], 1 }).Bytes()));
        const Heightmap& heightmap = data->GetHeightmap();
        EXPECT_EQ(33, heightmap.GetResolution());
        EXPECT_EQ(Vector3f(32.0f, 600.0f, 32.0f), heightmap.GetSize());
        EXPECT_EQ(1, console.Count("it is replaced by a flat grid")) << console.Get();
        // Waking finds nothing more to repair.
        data->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(1, console.Count("Terrain heightmap")) << console.Get();
        DestroySingleObject(data);
    }
}

namespace
{
// Records the "OnTerrainChanged" flags that reach its game object and runs a test's reaction
// after each. It takes the id of a table class no test produces.
class TerrainChangedRecorder : public Velto::Component
{
public:
    enum
    {
        kRecorderClassID = kClassIDHalo
    };
    TerrainChangedRecorder(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kRecorderClassID; }
    static void Received(void* receiver, int, MessageData& data)
    {
        TerrainChangedRecorder& recorder = *static_cast<TerrainChangedRecorder*>(receiver);
        recorder.m_Flags.push_back(data.GetData<int>());
        if (recorder.m_React)
            recorder.m_React();
    }
    std::vector<int> m_Flags;
    std::function<void()> m_React;
};

class TerrainDataUsersTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        m_Nodes = new SceneNodeFactory();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::RegisterMessageHandler(TerrainChangedRecorder::kRecorderClassID, kTerrainChanged,
            &TerrainChangedRecorder::Received, MessageIdentifier::kIntParameter);
        Velto::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        for (TerrainChangedRecorder* recorder : m_Recorders)
        {
            if (Object::IDToPointer(recorder->GetInstanceID()) != recorder)
                continue;
            RemoveComponentFromGameObjectInternal(*recorder);
            Object::EraseObjectFromMap(recorder->GetInstanceID());
            VELTO_DELETE(recorder, kMemBaseObject);
        }
        delete m_Nodes;
        // Later tests build their own tables: the one without the recorder goes back.
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        TerrainDataTest::TearDown();
    }
    Velto::GameObject& MakeUser(const char* name) { return *m_Nodes->Make(name).gameObject; }
    TerrainChangedRecorder& AddRecorder(Velto::GameObject& gameObject)
    {
        TerrainChangedRecorder* recorder
            = VELTO_NEW(TerrainChangedRecorder, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(recorder);
        gameObject.AddComponentInternal(recorder);
        m_Recorders.push_back(recorder);
        return *recorder;
    }
    SceneNodeFactory* m_Nodes = nullptr;
    std::vector<TerrainChangedRecorder*> m_Recorders;
};
} // namespace

TEST_F(TerrainDataUsersTest, UsersStayOnceEachSortedById)
{
    Velto::GameObject& first = MakeUser("first");
    Velto::GameObject& second = MakeUser("second");
    Velto::GameObject& third = MakeUser("third");
    m_Data->AddUser(&third);
    m_Data->AddUser(&first);
    m_Data->AddUser(&third);
    m_Data->AddUser(&second);
    m_Data->AddUser(nullptr);
    std::vector<int> expected = { 0, first.GetInstanceID(), second.GetInstanceID(), third.GetInstanceID() };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, m_Data->GetUsers());
    EXPECT_TRUE(m_Data->HasUser(&second));
    m_Data->RemoveUser(&second);
    m_Data->RemoveUser(&second);
    EXPECT_FALSE(m_Data->HasUser(&second));
    EXPECT_EQ(3u, m_Data->GetUsers().size());
}

TEST_F(TerrainDataUsersTest, EveryLiveUserHearsOfAChangeEvenWithoutATerrain)
{
    Velto::GameObject& user = MakeUser("no terrain");
    TerrainChangedRecorder& recorder = AddRecorder(user);
    m_Data->AddUser(&user);
    m_Data->AddUser(nullptr);
    m_Data->NotifyUsers(TerrainData::kChangedHeights | TerrainData::kChangedTrees);
    m_Data->NotifyUsersOnTreeUpdated(3);
    EXPECT_EQ((std::vector<int> { 3, TerrainData::kChangedTrees }), recorder.m_Flags);
}

TEST_F(TerrainDataUsersTest, AUserLeavingWhileTheUsersAreToldMakesNobodyMissTheNews)
{
    std::vector<Velto::GameObject*> users = { &MakeUser("a"), &MakeUser("b"), &MakeUser("c") };
    // In the order the users are told: by id.
    std::sort(users.begin(), users.end(),
        [](Velto::GameObject* a, Velto::GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    std::vector<TerrainChangedRecorder*> recorders;
    for (Velto::GameObject* user : users)
    {
        recorders.push_back(&AddRecorder(*user));
        m_Data->AddUser(user);
    }
    // The first one's handler leaves the list and takes the last one with it, as a terrain
    // deactivated by the message would.
    recorders[0]->m_React = [&]()
    {
        m_Data->RemoveUser(users[0]);
        m_Data->RemoveUser(users[2]);
    };
    m_Data->NotifyUsers(TerrainData::kChangedHeights);
    EXPECT_EQ(1u, recorders[0]->m_Flags.size());
    EXPECT_EQ(1u, recorders[1]->m_Flags.size()) << "the user behind the one that left is still told";
    EXPECT_EQ(1u, recorders[2]->m_Flags.size()) << "the ids were taken before the first handler ran";
    EXPECT_EQ(std::vector<int> { users[1]->GetInstanceID() }, m_Data->GetUsers());
}

namespace
{
// The object's fields in the given byte order, and read back by the reader of that order.
template<bool kSwap>
dynamic_array<uint8_t> WriteTerrainStream(TerrainData& data)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(data, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template<bool kSwap>
bool ReadTerrainStream(TerrainData& data, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    data.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.GetCachedReader().IsOutOfBounds();
}
} // namespace

TEST_F(TerrainDataTest, EitherByteOrderReadsBackEveryFieldTheTreesInsideTheDetailsToo)
{
    ASSERT_TRUE(ReadObjectStream(*m_Data, TwoTreeTerrain().Bytes()));
    const dynamic_array<uint8_t> plain = WriteObjectStream(*m_Data);
    for (bool swapped : { false, true })
    {
        TerrainData* copy = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(copy);
        const bool read = swapped ? ReadTerrainStream<true>(*copy, WriteTerrainStream<true>(*m_Data))
                                  : ReadTerrainStream<false>(*copy, WriteTerrainStream<false>(*m_Data));
        ASSERT_TRUE(read) << swapped;
        const dynamic_array<uint8_t> again = WriteObjectStream(*copy);
        ASSERT_EQ(plain.size(), again.size()) << swapped;
        EXPECT_EQ(0, std::memcmp(plain.data(), again.data(), plain.size())) << swapped;
        ASSERT_EQ(2u, copy->GetTreeInstances().size()) << swapped;
        EXPECT_EQ(0x11223344u, copy->GetTreeInstances()[1].color.AsUInt32()) << swapped;
        EXPECT_EQ(200, copy->GetHeightmap().GetRawHeight(1, 0)) << swapped;
        DestroySingleObject(copy);
    }
}
