#include "Runtime/Meshes/Renderers/LODGroupBounds.h"

#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LODGroupBoundsTest : public ::testing::Test
{
protected:
    // A mesh renderer at the position whose mesh bounds the origin by the extent (none for 0).
    MeshRenderer& MakeRenderer(const char* name, const Vector3f& position, float extent)
    {
        Mesh* mesh = nullptr;
        if (extent > 0.0f)
        {
            mesh = &m_Scene.MakeMesh();
            mesh->SetBounds(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(extent, extent, extent)));
        }
        MeshRenderer& renderer = m_Scene.MakeMeshRenderer(name, mesh);
        renderer.GetGameObject().QueryComponentTransform()->SetLocalPosition(position);
        renderer.SetTransformDirty();
        return renderer;
    }

    LODGroup& MakeGroup(const Vector3f& position, const std::vector<std::vector<MeshRenderer*>>& levels)
    {
        Velto::GameObject& gameObject = m_Scene.MakeGameObject("Group");
        gameObject.QueryComponentTransform()->SetLocalPosition(position);
        LODGroup& group = m_Scene.Attach<LODGroup>(gameObject);
        std::vector<LODGroup::LOD> lods(levels.size());
        for (size_t level = 0; level < levels.size(); ++level)
        {
            lods[level].screenRelativeHeight = 0.5f / static_cast<float>(level + 1);
            for (MeshRenderer* renderer : levels[level])
                lods[level].renderers.push_back({ RendererPPtr(renderer->GetInstanceID()) });
        }
        group.SetLODArray(lods);
        group.SetLocalReferencePoint(Vector3f(9.0f, 9.0f, 9.0f));
        group.SetSize(9.0f);
        return group;
    }

    RendererTestScene m_Scene;
};
} // namespace

TEST_F(LODGroupBoundsTest, TheGroupFitsTheBoxAroundEveryLevelsRenderersInItsOwnSpace)
{
    // In the group's space (it sits at x = 5): level 0 spans x -1..1, level 1 x 2.5..3.5 and y -0.5..0.5;
    // a renderer without a mesh adds nothing.
    MeshRenderer& closeUp = MakeRenderer("Near", Vector3f(5.0f, 0.0f, 0.0f), 1.0f);
    MeshRenderer& distant = MakeRenderer("Far", Vector3f(8.0f, 0.0f, 0.0f), 0.5f);
    MeshRenderer& empty = MakeRenderer("Empty", Vector3f(100.0f, 0.0f, 0.0f), 0.0f);
    LODGroup& group = MakeGroup(Vector3f(5.0f, 0.0f, 0.0f), { { &closeUp }, { &distant, &empty } });

    CalculateLODGroupBoundingBox(group);
    EXPECT_NEAR(1.25f, group.GetLocalReferencePoint().x, 1e-5f);
    EXPECT_NEAR(0.0f, group.GetLocalReferencePoint().y, 1e-5f);
    EXPECT_NEAR(0.0f, group.GetLocalReferencePoint().z, 1e-5f);
    EXPECT_NEAR(4.5f, group.GetSize(), 1e-5f);
}

TEST_F(LODGroupBoundsTest, WithoutRendererBoundsTheGroupReturnsToTheOriginAndSizeOne)
{
    MeshRenderer& empty = MakeRenderer("Empty", Vector3f(3.0f, 0.0f, 0.0f), 0.0f);
    for (const std::vector<std::vector<MeshRenderer*>>& levels :
        { std::vector<std::vector<MeshRenderer*>> {}, std::vector<std::vector<MeshRenderer*>> { { &empty } } })
    {
        LODGroup& group = MakeGroup(Vector3f(1.0f, 2.0f, 3.0f), levels);
        CalculateLODGroupBoundingBox(group);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), group.GetLocalReferencePoint()) << levels.size() << " levels";
        EXPECT_EQ(1.0f, group.GetSize()) << levels.size() << " levels";
    }
}
