#include "Runtime/Meshes/Renderers/BillboardRenderer.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class BillboardRendererTest : public ::testing::Test
{
protected:
    BillboardRendererTest()
    {
        PrepareSerialTestObjects();
        m_Asset = MakeSerialTestObject<BillboardAsset>();
        m_Asset->Reset();
        m_Asset->SetWidth(4.0f);
        m_Asset->SetHeight(6.0f);
        m_Asset->SetBottom(1.0f);
    }
    ~BillboardRendererTest() override { DestroySingleObject(m_Asset); }

    BillboardRenderer& MakeRenderer(const Vector3f& position, const Vector3f& scale)
    {
        Velto::GameObject& gameObject = m_Scene.MakeGameObject("Tree");
        Velto::Transform& transform = *gameObject.QueryComponentTransform();
        transform.SetLocalPosition(position);
        transform.SetLocalScale(scale);
        BillboardRenderer& renderer = m_Scene.Attach<BillboardRenderer>(gameObject);
        renderer.SetBillboard(PPtr<BillboardAsset>(m_Asset));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return renderer;
    }

    RendererTestScene m_Scene;
    BillboardAsset* m_Asset = nullptr;
};
} // namespace

TEST_F(BillboardRendererTest, WorldBoundsScaleWithWidthAndHeightButNotDepth)
{
    BillboardRenderer& renderer = MakeRenderer(Vector3f(10.0f, 0.0f, -2.0f), Vector3f(2.0f, 3.0f, 5.0f));
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    // 3 (B + H / 2) above the object, extent (W, 1.5 H, W).
    EXPECT_FLOAT_EQ(10.0f, bounds.GetCenter().x);
    EXPECT_FLOAT_EQ(12.0f, bounds.GetCenter().y);
    EXPECT_FLOAT_EQ(-2.0f, bounds.GetCenter().z);
    EXPECT_FLOAT_EQ(4.0f, bounds.GetExtent().x);
    EXPECT_FLOAT_EQ(9.0f, bounds.GetExtent().y);
    EXPECT_FLOAT_EQ(4.0f, bounds.GetExtent().z);
    EXPECT_FLOAT_EQ(2.0f, renderer.GetWidthScale());
    EXPECT_FLOAT_EQ(3.0f, renderer.GetHeightScale());
}

TEST_F(BillboardRendererTest, ANegativeYawIsKeptInTheFullTurn)
{
    BillboardRenderer& renderer = MakeRenderer(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    renderer.GetGameObject().QueryComponentTransform()->SetLocalEulerAngles(Vector3f(0.0f, -90.0f, 0.0f));
    renderer.TransformChanged(1);
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_NEAR(3.0f * 3.14159265f / 2.0f, renderer.GetYaw(), 1e-4f);
}

TEST_F(BillboardRendererTest, TheAssetsMaterialIsTheOnlyOneAndItsBoundsChangesReachTheRenderer)
{
    m_Asset->SetMaterial(PPtr<Velto::Material>(321));
    BillboardRenderer& renderer = MakeRenderer(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(321, renderer.GetMaterial(0).GetInstanceID());
    EXPECT_TRUE(renderer.AllowsBatching());
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    m_Asset->SetHeight(10.0f);
    EXPECT_TRUE(renderer.AreBoundsDirty());
    renderer.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(6.0f, bounds.GetCenter().y);
    EXPECT_EQ(kShadowCastingOff, renderer.GetShadowCastingMode());
}
