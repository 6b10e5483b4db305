// Colliders added to a drawn object fit themselves to it: the polygon to its sprite's outline, the
// box, circle and edge to its renderer's bounds; without a renderer each keeps its default shape.
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Meshes/Sprites/SpriteTestFixture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <memory>

namespace
{
class ColliderFitting2DTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        InitializeSceneTestEnvironment();
        m_Nodes = std::make_unique<SceneNodeFactory>();
    }
    void TearDown() override
    {
        for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
        {
            Velto::Component* component = *it;
            RemoveComponentFromGameObjectInternal(*component);
            Object::EraseObjectFromMap(component->GetInstanceID());
            VELTO_DELETE(component, kMemBaseObject);
        }
        m_Components.clear();
        m_Nodes.reset();
        SpriteTest::TearDown();
    }
    // A component reset and added as the editor adds one; colliders then fit with SmartReset.
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        component->Reset();
        m_Components.push_back(component);
        node.gameObject->AddComponentInternal(component);
        return *component;
    }
    template<class T>
    T& AttachFitted(TestSceneNode& node)
    {
        T& collider = Attach<T>(node);
        collider.SmartReset();
        return collider;
    }
    // A node drawing a 40-pixel square sprite at 10 pixels a unit with its pivot at the lower left
    // corner: bounds from (0, 0) to (4, 4).
    TestSceneNode MakeDrawnNode(const char* name)
    {
        TestSceneNode node = m_Nodes->Make(name);
        Texture2D& texture = MakeFilledTexture(40, 40, 255);
        m_Sprite = &MakeQuadSprite(texture, Rectf(0, 0, 40, 40), Vector2f(0.0f, 0.0f), 10.0f);
        SpriteRenderer& renderer = Attach<SpriteRenderer>(node);
        renderer.SetSprite(PPtr<Sprite>(m_Sprite));
        return node;
    }

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Velto::Component*> m_Components;
    Sprite* m_Sprite = nullptr;
};
} // namespace

TEST_F(ColliderFitting2DTest, PrimitiveCollidersFitTheRendererBounds)
{
    TestSceneNode node = MakeDrawnNode("drawn");
    BoxCollider2D& box = AttachFitted<BoxCollider2D>(node);
    EXPECT_NEAR(4.0f, box.GetSize().x, 1e-5f);
    EXPECT_NEAR(4.0f, box.GetSize().y, 1e-5f);
    EXPECT_NEAR(2.0f, box.GetOffset().x, 1e-5f);
    EXPECT_NEAR(2.0f, box.GetOffset().y, 1e-5f);

    CircleCollider2D& circle = AttachFitted<CircleCollider2D>(node);
    EXPECT_NEAR(2.0f, circle.GetRadius(), 1e-5f);
    EXPECT_NEAR(2.0f, circle.GetOffset().y, 1e-5f);

    // A horizontal line through the middle of the bounds.
    EdgeCollider2D& edge = AttachFitted<EdgeCollider2D>(node);
    ASSERT_EQ(2u, edge.GetPoints().size());
    EXPECT_NEAR(0.0f, edge.GetPoints()[0].x, 1e-5f);
    EXPECT_NEAR(4.0f, edge.GetPoints()[1].x, 1e-5f);
    EXPECT_NEAR(2.0f, edge.GetPoints()[0].y, 1e-5f);
    EXPECT_NEAR(2.0f, edge.GetPoints()[1].y, 1e-5f);
}

TEST_F(ColliderFitting2DTest, PolygonTakesTheSpritesOutline)
{
    TestSceneNode node = MakeDrawnNode("outlined");
    PolygonCollider2D& polygon = AttachFitted<PolygonCollider2D>(node);
    Polygon2D outline;
    outline.GenerateFrom(m_Sprite, Vector2f(0.0f, 0.0f), 0.25f, 200, true);
    ASSERT_GT(outline.GetPathCount(), 0);
    ASSERT_EQ(outline.GetPathCount(), polygon.GetPoly().GetPathCount());
    const Polygon2D::TPath& expected = outline.GetPath(0);
    const Polygon2D::TPath& fitted = polygon.GetPoly().GetPath(0);
    ASSERT_EQ(expected.size(), fitted.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], fitted[i]) << i;
}

TEST_F(ColliderFitting2DTest, WithoutARendererEachColliderKeepsItsDefaultShape)
{
    TestSceneNode node = m_Nodes->Make("bare");
    BoxCollider2D& box = AttachFitted<BoxCollider2D>(node);
    EXPECT_EQ(Vector2f(1.0f, 1.0f), box.GetSize());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), box.GetOffset());
    EXPECT_FLOAT_EQ(0.5f, AttachFitted<CircleCollider2D>(node).GetRadius());
    EdgeCollider2D& edge = AttachFitted<EdgeCollider2D>(node);
    ASSERT_EQ(2u, edge.GetPoints().size());
    EXPECT_EQ(Vector2f(-0.5f, 0.0f), edge.GetPoints()[0]);
    // The unit pentagon around the origin, its first corner straight up.
    PolygonCollider2D& polygon = AttachFitted<PolygonCollider2D>(node);
    ASSERT_EQ(1, polygon.GetPoly().GetPathCount());
    ASSERT_EQ(5u, polygon.GetPoly().GetPath(0).size());
    EXPECT_NEAR(0.0f, polygon.GetPoly().GetPath(0)[0].x, 1e-6f);
    EXPECT_NEAR(1.0f, polygon.GetPoly().GetPath(0)[0].y, 1e-6f);
}
