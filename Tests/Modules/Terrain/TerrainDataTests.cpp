#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    EXPECT_EQ(200, heights.GetHeight(0, 1));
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
