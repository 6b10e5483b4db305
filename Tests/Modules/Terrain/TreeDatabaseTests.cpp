// A terrain's trees: the database's validation, additions and removals, the analysis of tree
// prefabs, and the wind a tree component hands its renderer.
#include "Modules/Terrain/Tree.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Modules/Terrain/TreeWindForce.h"
#include "Modules/Terrain/WindZone.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
Vector4f SheetVector(const ShaderPropertySheet& sheet, const char* name)
{
    RavidoDev::shaderprops::PropertyLocation location;
    return RavidoDev::shaderprops::GetVector(&sheet, nullptr, RavidoDev::FastPropertyName(name), location);
}

class TreeDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        // 33 samples over 100 x 50 x 100; every height at half the terrain's height.
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(Vector3f(100.0f, 50.0f, 100.0f));
        const int samples = heightmap.GetResolution();
        std::vector<float> heights(static_cast<size_t>(samples) * samples, 0.5f);
        heightmap.SetHeights(0, 0, samples, samples, heights.data(), false);
    }
    void TearDown() override
    {
        m_Data->GetTreeDatabase().MainThreadCleanup();
        DestroySingleObject(m_Data);
    }

    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }
    void SetPrototypeCount(int count) { Trees().GetTreePrototypes().resize(static_cast<size_t>(count)); }
    static TreeInstance At(float x, float z, int prototype)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, z);
        tree.prototypeIndex = prototype;
        return tree;
    }
    std::vector<int> PrototypeIndices()
    {
        std::vector<int> indices;
        for (const TreeInstance& tree : Trees().GetInstances())
            indices.push_back(tree.prototypeIndex);
        return indices;
    }

    // A prefab with a mesh of the given bounds and one material slot.
    Velto::GameObject& MakeMeshPrefab(const char* name, const AABB& bounds)
    {
        Velto::GameObject& prefab = m_Scene.MakeGameObject(name);
        Mesh& mesh = m_Scene.MakeMesh();
        mesh.SetBounds(bounds);
        m_Scene.Attach<MeshFilter>(prefab).SetSharedMesh(PPtr<Mesh>(&mesh));
        MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(prefab);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Scene.TestMaterial(), 0);
        return prefab;
    }

    RendererTestScene m_Scene;
    TerrainData* m_Data = nullptr;
};
} // namespace

TEST_F(TreeDatabaseTest, AddTreeChecksThePrototypeIndexAndPlacesTheTreeOnTheGround)
{
    SetPrototypeCount(2);
    ConsoleCapture console;
    EXPECT_FALSE(Trees().AddTree(At(0.5f, 0.5f, 2)));
    EXPECT_FALSE(Trees().AddTree(At(0.5f, 0.5f, -1)));
    EXPECT_EQ(1, console.Count("Cannot add tree instance: invalid prototype index 2"));
    EXPECT_EQ(1, console.Count("Cannot add tree instance: invalid prototype index -1"));
    EXPECT_EQ(0, Trees().GetInstanceCount());

    ASSERT_TRUE(Trees().AddTree(At(0.25f, 0.75f, 1)));
    ASSERT_EQ(1, Trees().GetInstanceCount());
    // The height is a fraction of the terrain's height: half of it.
    EXPECT_NEAR(0.5f, Trees().GetInstances()[0].position.y, 1e-6f);
}

TEST_F(TreeDatabaseTest, ValidationClampsPositionsAndRemovesUnknownPrototypesWithOneErrorEach)
{
    SetPrototypeCount(2);
    std::vector<TreeInstance>& trees = Trees().GetInstances();
    trees = { At(0.1f, 0.1f, 5), At(1.2f, 0.5f, 0), At(0.2f, 0.2f, 5), At(0.3f, 0.3f, 7), At(0.4f, 0.4f, 1) };
    trees[1].position.y = -0.1f;
    ConsoleCapture console;
    Trees().ValidateTrees();
    EXPECT_EQ((std::vector<int> { 0, 1 }), PrototypeIndices());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.5f), trees[0].position);
    const std::string text = console.Get();
    EXPECT_EQ(1, console.Count("Tree removed: invalid prototype 5"));
    EXPECT_EQ(1, console.Count("Tree removed: invalid prototype 7"));
    EXPECT_LT(text.find("invalid prototype 5"), text.find("invalid prototype 7"));
}

TEST_F(TreeDatabaseTest, RemoveTreesTakesThePrototypesInReachAndKeepsTheOrderOfTheRest)
{
    SetPrototypeCount(2);
    const std::vector<TreeInstance> planted
        = { At(0.5f, 0.5f, 0), At(0.5f, 0.5f, 1), At(0.55f, 0.5f, 0), At(0.9f, 0.9f, 0), At(0.5f, 0.45f, 1) };
    const struct
    {
        const char* what;
        Vector2f position;
        float radius;
        int prototype;
        int removed;
        std::vector<int> left;
    } cases[] = {
        { "radius 0 takes only trees exactly there", Vector2f(0.5f, 0.5f), 0.0f, 0, 1, { 1, 0, 0, 1 } },
        { "prototype -1 takes every kind in reach", Vector2f(0.5f, 0.5f), 0.06f, -1, 4, { 0 } },
        { "one kind in reach", Vector2f(0.5f, 0.5f), 0.06f, 1, 2, { 0, 0, 0 } },
        { "nothing in reach", Vector2f(0.1f, 0.1f), 0.05f, -1, 0, { 0, 1, 0, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Trees().GetInstances() = planted;
        EXPECT_EQ(c.removed, Trees().RemoveTrees(c.position, c.radius, c.prototype));
        EXPECT_EQ(c.left, PrototypeIndices());
    }
}

TEST_F(TreeDatabaseTest, AMeshPrefabGivesALegacyPrototypeWithBoundsScaledButBillboardSizesUnscaled)
{
    // Bounds from (-1, 0, -2) to (1, 4, 2): height 4, top 4, widest 2 from the pivot.
    Velto::GameObject& prefab = MakeMeshPrefab("Oak", AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 2.0f)));
    prefab.QueryComponentTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    for (bool oldData : { false, true })
    {
        SCOPED_TRACE(oldData);
        ConsoleCapture console;
        TreeDatabase::Prototype prototype;
        prototype.Set(PPtr<Velto::GameObject>(&prefab), 0.7f, oldData);
        // The test material names no billboard shader: the prototype stays usable with a warning.
        EXPECT_EQ(1, console.Count("The tree Oak must use the Nature/Soft Occlusion shader."));
        ASSERT_EQ(TreeDatabase::Prototype::kLegacyMesh, prototype.m_Type);
        const float scale = oldData ? 1.0f : 2.0f;
        EXPECT_EQ(Vector3f(0.0f, 2.0f * scale, 0.0f), prototype.m_Bounds.m_Center);
        EXPECT_EQ(Vector3f(scale, 2.0f * scale, 2.0f * scale), prototype.m_Bounds.m_Extent);
        EXPECT_FLOAT_EQ(4.0f, prototype.m_BoundsHeight);
        EXPECT_FLOAT_EQ(4.0f, prototype.m_BoundsTop);
        EXPECT_FLOAT_EQ(3.8f, prototype.m_BillboardWidth);
        EXPECT_FLOAT_EQ(0.95f, prototype.getBillboardAspect());
        EXPECT_FLOAT_EQ(0.7f, prototype.m_BendFactor);
        EXPECT_EQ(1u, prototype.m_Materials.size());
        EXPECT_NE(nullptr, prototype.m_Materials[0]) << "a copy of its own";
    }
}

TEST_F(TreeDatabaseTest, APrototypeMovesItsMaterialsAndDestroysThemOnce)
{
    Velto::GameObject& prefab = MakeMeshPrefab("Oak", AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    ConsoleCapture console;
    TreeDatabase::Prototype first;
    first.Set(PPtr<Velto::GameObject>(&prefab), 1.0f, false);
    ASSERT_EQ(1u, first.m_Materials.size());
    const int copy = first.m_Materials[0]->GetInstanceID();
    std::vector<TreeDatabase::Prototype> moved;
    moved.push_back(std::move(first));
    // Growing the list moves the prototypes again; the copy stays alive and owned once.
    moved.resize(8);
    EXPECT_TRUE(first.m_Materials.empty());
    EXPECT_NE(nullptr, Object::IDToPointer(copy));
    moved.clear();
    EXPECT_EQ(nullptr, Object::IDToPointer(copy));
}

TEST_F(TreeDatabaseTest, PrefabsThatCannotBeDrawnAreRejectedWithTheirWarning)
{
    const AABB bounds(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // No mesh filter at all.
    Velto::GameObject& bare = m_Scene.MakeGameObject("Bare");
    // A renderer without materials.
    Velto::GameObject& unpainted = MakeMeshPrefab("Unpainted", bounds);
    static_cast<MeshRenderer*>(unpainted.QueryComponentImplementation(kClassIDMeshRenderer))->SetMaterialCount(0);
    // A billboard on the first of two levels.
    Velto::GameObject& early = m_Scene.MakeGameObject("Early");
    Velto::GameObject& near = MakeMeshPrefab("Near", bounds);
    BillboardRenderer& billboard = m_Scene.Attach<BillboardRenderer>(m_Scene.MakeGameObject("Card"));
    LODGroup& group = m_Scene.Attach<LODGroup>(early);
    std::vector<LODGroup::LOD> levels(2);
    levels[0].renderers.resize(1);
    levels[0].renderers[0].renderer = RendererPPtr(billboard.GetInstanceID());
    levels[1].renderers.resize(1);
    levels[1].renderers[0].renderer
        = RendererPPtr(near.QueryComponentImplementation(kClassIDMeshRenderer)->GetInstanceID());
    group.SetLODArray(levels);

    const struct
    {
        Velto::GameObject* prefab;
        const char* warning;
    } cases[] = {
        { &bare, "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer." },
        { &unpainted, "The tree Unpainted couldn't be instanced because it has no material." },
        { &early, "The tree Early couldn't be instanced because billboard can only appear as the last LOD." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.warning);
        ConsoleCapture console;
        TreeDatabase::Prototype prototype;
        prototype.Set(PPtr<Velto::GameObject>(c.prefab), 1.0f, false);
        EXPECT_EQ(TreeDatabase::Prototype::kNotUsable, prototype.m_Type);
        EXPECT_EQ(1, console.Count(c.warning)) << console.Get();
    }
}

TEST_F(TreeDatabaseTest, OnlyLODGroupTreesAreTurnedByTheirInstanceRotation)
{
    TreeDatabase::Prototype prototype;
    prototype.m_Scale = Vector3f(1.0f, 2.0f, 1.0f);
    TreeInstance tree = At(0.0f, 0.0f, 0);
    tree.rotation = 1.5f;
    tree.widthScale = 3.0f;
    tree.heightScale = 0.5f;
    const Vector3f position(10.0f, 20.0f, 30.0f);
    for (int type : { TreeDatabase::Prototype::kLegacyMesh, TreeDatabase::Prototype::kLODGroupTree })
    {
        SCOPED_TRACE(type);
        prototype.m_Type = type;
        Matrix4x4f matrix;
        prototype.GetTreeInstanceMatrix(matrix, position, tree);
        const Vector3f x = matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
        const float angle = type == TreeDatabase::Prototype::kLODGroupTree ? 1.5f : 0.0f;
        // A turn about y by a takes x to (cos a, 0, -sin a); the width scale is 3.
        EXPECT_NEAR(3.0f * std::cos(angle), x.x, 1e-5f);
        EXPECT_NEAR(-3.0f * std::sin(angle), x.z, 1e-5f);
        EXPECT_NEAR(1.0f, matrix.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f)).y, 1e-5f) << "0.5 × the prefab's 2";
        EXPECT_EQ(position, matrix.GetPosition());
    }
}

TEST_F(TreeDatabaseTest, ALegacyTreeWithoutAWindZoneGetsAZeroWindAndKeepsItsBatching)
{
    Velto::GameObject& prefab = MakeMeshPrefab("Oak", AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab.QueryComponentImplementation(kClassIDMeshRenderer));
    Tree& tree = m_Scene.Attach<Tree>(prefab);
    tree.OnWillRenderObject();
    ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    ASSERT_NE(nullptr, sheet);
    ASSERT_TRUE(sheet->HasProperty(RavidoDev::FastPropertyName("_Wind")));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), SheetVector(*sheet, "_Wind"));
    EXPECT_TRUE(renderer.AllowsBatching());
}

TEST(TreeInstanceTest, AnInstanceIsTheFortyBytesTheManagedMirrorCopies)
{
    EXPECT_EQ(40u, sizeof(TreeInstance));
    EXPECT_EQ(32u, offsetof(TreeInstance, prototypeIndex));
}

TEST_F(TreeDatabaseTest, TheWindForceOnATreeSumsTheZonesAndAZoneWithoutReachAddsNothing)
{
    Velto::GameObject& holder = m_Scene.MakeGameObject("Wind");
    WindZone& zone = m_Scene.Attach<WindZone>(holder);
    zone.m_WindPulseMagnitude = 0.0f;
    zone.m_WindTurbulence = 0.25f;
    const AABB box(Vector3f(0.0f, 1.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const struct
    {
        const char* what;
        bool listed;
        int mode;
        float radius;
        Vector3f zonePosition;
        Vector4f force;
    } cases[] = {
        { "no zone", false, WindZone::kDirectional, 20.0f, Vector3f::zero, Vector4f(0.0f, 0.0f, 0.0f, 0.0f) },
        // Along the zone's forward axis (+z), main strength 2 with a steady pulse of 1.
        { "directional", true, WindZone::kDirectional, 20.0f, Vector3f::zero, Vector4f(0.0f, 0.0f, 2.0f, 0.25f) },
        // A radius of 0 at the box itself would be 0 / 0: no reach, not a NaN force.
        { "radius 0", true, WindZone::kSpherical, 0.0f, Vector3f(0.0f, 1.0f, 10.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f) },
        { "out of reach", true, WindZone::kSpherical, 5.0f, Vector3f(0.0f, 1.0f, 30.0f),
            Vector4f(0.0f, 0.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        zone.m_Mode = c.mode;
        zone.m_Radius = c.radius;
        zone.m_WindMain = 2.0f;
        holder.QueryComponentTransform()->SetPosition(c.zonePosition);
        if (c.listed)
            WindManager::GetInstance().Add(zone);
        else
            WindManager::GetInstance().Remove(zone);
        const Vector4f force = ComputeTreeWindForce(box, 0.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.force[i], force[i], 1e-5f) << i;
    }
    WindManager::GetInstance().Remove(zone);
}
