#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

namespace
{
const char* const kEditModeError = "Instantiating mesh due to calling MeshFilter.mesh during edit mode.";

// Restores the world's playing state a test changed.
class WorldPlayingScope
{
public:
    explicit WorldPlayingScope(bool playing)
        : m_Previous(IsWorldPlaying())
    {
        SetIsWorldPlaying(playing);
    }
    ~WorldPlayingScope() { SetIsWorldPlaying(m_Previous); }

private:
    bool m_Previous;
};

class MeshInstantiationTest : public ::testing::Test
{
protected:
    MeshInstantiationTest()
        : m_Owner(m_Meshes.Make())
    {
        m_Owner.SetName("Owner");
    }

    // Play mode unless a test says otherwise.
    WorldPlayingScope m_Playing { true };
    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
    Mesh& m_Owner;
};

} // namespace

TEST_F(MeshInstantiationTest, AMeshWithVerticesIsCopiedOnceForItsOwner)
{
    Mesh& shared = m_Meshes.Make();
    shared.SetName("Rock");
    TestMeshes::FillRich(shared);

    ConsoleCapture console;
    Mesh* own = m_Meshes.Adopt(GetInstantiatedMesh(&shared, m_Owner));
    ASSERT_NE(nullptr, own);
    EXPECT_NE(&shared, own);
    EXPECT_STREQ("Rock Instance", own->GetName());
    EXPECT_EQ(m_Owner.GetInstanceID(), own->GetOwner());
    EXPECT_EQ(shared.GetVertexCount(), own->GetVertexCount());
    EXPECT_EQ(shared.GetTotalIndexCount(), own->GetTotalIndexCount());
    EXPECT_EQ(0, shared.GetOwner());

    EXPECT_EQ(own, GetInstantiatedMesh(own, m_Owner));
    EXPECT_EQ("", console.Get());
}

TEST_F(MeshInstantiationTest, AMeshWithoutVertexDataIsResetAndRenamedInsteadOfCopied)
{
    Mesh& empty = m_Meshes.Make();
    empty.SetName("Nothing");
    empty.SetSubMeshCount(3);

    Mesh* own = GetInstantiatedMesh(&empty, m_Owner);
    EXPECT_EQ(&empty, own);
    EXPECT_STREQ("Owner", empty.GetName());
    EXPECT_EQ(m_Owner.GetInstanceID(), empty.GetOwner());
}

TEST_F(MeshInstantiationTest, NoMeshGivesANewEmptyMeshNamedAfterTheOwner)
{
    Mesh* own = m_Meshes.Adopt(GetInstantiatedMesh(nullptr, m_Owner));
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("Owner", own->GetName());
    EXPECT_EQ(0u, own->GetVertexCount());
    EXPECT_NE(0, own->GetInstanceID());
    EXPECT_NE(0u, own->GetMeshID());
}

TEST_F(MeshInstantiationTest, OutsidePlayModeTheLeakIsReportedAndTheMeshStillMade)
{
    WorldPlayingScope editing(false);
    ConsoleCapture console;
    Mesh* own = m_Meshes.Adopt(GetInstantiatedMesh(nullptr, m_Owner));
    EXPECT_NE(nullptr, own);
    EXPECT_EQ(1, console.Count(kEditModeError));

    console.Clear();
    EXPECT_EQ(own, GetInstantiatedMesh(own, m_Owner));
    EXPECT_EQ("", console.Get());
}

TEST_F(MeshInstantiationTest, RuntimeMemorySizeIsTheObjectsOwnFigure)
{
    TestMeshes::FillRich(m_Owner);
    EXPECT_EQ(m_Owner.Object::GetRuntimeMemorySize(), m_Owner.GetRuntimeMemorySize());
}
