#include "Runtime/Meshes/Filter/MeshFilter.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

namespace
{
// A filter as an old file stored it, under the field's former name.
struct StoredLodMeshFilter
{
    PPtr<Object> gameObject;
    PPtr<Mesh> lodMesh;

    static const char* GetTypeString() { return "MeshFilter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(lodMesh, "m_LodMesh");
    }
};

struct MeshFilterFields
{
    MeshFilter& filter;
    static const char* GetTypeString() { return "MeshFilter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        filter.Transfer(transfer);
    }
};

class MeshFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Filter = MakeSerialTestObject<MeshFilter>();
        s_HandedOver.clear();
        MeshFilter::SetRendererHandOver(nullptr);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Filter);
        MeshFilter::SetRendererHandOver(nullptr);
    }

    static std::vector<int> s_HandedOver;
    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
    MeshFilter* m_Filter = nullptr;
};

std::vector<int> MeshFilterTest::s_HandedOver;
} // namespace

TEST_F(MeshFilterTest, AFilterSavedWithTheOldFieldNameKeepsItsMesh)
{
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    Mesh& mesh = m_Meshes.Make();
    StoredLodMeshFilter stored;
    stored.lodMesh = &mesh;
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    MeshFilterFields fields { *m_Filter };
    MeshTestSupport::ReadSafe(stored, bytes, fields);
    EXPECT_EQ(mesh.GetInstanceID(), m_Filter->GetSharedMesh().GetInstanceID());
}

TEST_F(MeshFilterTest, TheInstantiatedMeshIsACopyTheFilterThenNames)
{
    Mesh& shared = m_Meshes.Make();
    shared.SetName("Rock");
    TestMeshes::FillRich(shared);
    m_Filter->SetSharedMesh(PPtr<Mesh>(&shared));
    Mesh* own = m_Meshes.Adopt(m_Filter->GetInstantiatedMesh());
    ASSERT_NE(nullptr, own);
    EXPECT_NE(&shared, own);
    EXPECT_EQ(own->GetInstanceID(), m_Filter->GetSharedMesh().GetInstanceID());
    EXPECT_EQ(own, m_Filter->GetInstantiatedMesh());
    m_Filter->SetInstantiatedMesh(nullptr);
    EXPECT_EQ(0, m_Filter->GetSharedMesh().GetInstanceID());
}

TEST_F(MeshFilterTest, AFilterWithoutAGameObjectHandsNothingOn)
{
    MeshFilter::SetRendererHandOver(
        [](MeshFilter&, PPtr<Mesh> mesh, bool) { s_HandedOver.push_back(mesh.GetInstanceID()); });
    Mesh& mesh = m_Meshes.Make();
    m_Filter->SetSharedMesh(PPtr<Mesh>(&mesh));
    m_Filter->AssignMeshToRenderer();
    EXPECT_TRUE(s_HandedOver.empty());
}
