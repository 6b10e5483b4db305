#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/Meshes/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

// The module's services as other modules reach them through the interface registry.
class PhysicsModuleTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        InstallPhysicsModule();
        m_Physics = GetIPhysics();
    }
    void TearDown() override
    {
        UninstallPhysicsModule();
        PhysicsSceneTest::TearDown();
    }
    IPhysics* m_Physics = nullptr;
};

TEST_F(PhysicsModuleTest, BodyStateGravityCapsuleHeightAndMaterialGoThroughTheirSlots)
{
    ASSERT_NE(nullptr, m_Physics);
    TestSceneNode node = MakeNode("body");
    CapsuleCollider& capsule = AddCapsule(node, 0.5f, 2.0f, 1);
    Rigidbody& body = AddBody(node);
    IPhysics::RigidBodyState state;
    state.position = Vector3f(1.0f, 2.0f, 3.0f);
    state.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    state.velocity = Vector3f(0.0f, 4.0f, 0.0f);
    state.angularVelocity = Vector3f(0.5f, 0.0f, 0.0f);
    m_Physics->SetRigidBodyState(body, state);
    IPhysics::RigidBodyState read;
    m_Physics->GetRigidBodyState(body, &read);
    EXPECT_EQ(state.position, read.position);
    EXPECT_EQ(state.velocity, read.velocity);
    EXPECT_EQ(state.angularVelocity, read.angularVelocity);
    EXPECT_EQ(state.velocity, m_Physics->GetRigidBodyVelocity(body));

    m_PhysicsManager->SetGravity(Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, -3.0f, 0.0f), m_Physics->GetGravity());
    Object* manager = GetManagerPtrFromContext(kPhysicsManager);
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), m_Physics->GetGravity()) << "particles fall without physics too";
    SetManagerPtrInContext(kPhysicsManager, manager);

    m_Physics->CapsuleColliderSetHeight(capsule, 4.0f);
    EXPECT_EQ(4.0f, capsule.GetHeight());
    physx::PxCapsuleGeometry geometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(1.5f, geometry.halfHeight);

    EXPECT_EQ(0, m_Physics->GetColliderMaterialInstanceID(capsule));
    capsule.SetMaterial(PPtr<PhysicMaterial>(1234));
    EXPECT_EQ(1234, m_Physics->GetColliderMaterialInstanceID(capsule));
    EXPECT_EQ(nullptr, m_Physics->ConvertContactToMono(nullptr));
}

TEST_F(PhysicsModuleTest, ThePrimitiveServiceSetsACapsulesHeightThroughTheModuleAndLeavesOtherCollidersAlone)
{
    RendererPrimitiveServices services;
    TestSceneNode node = MakeNode("capsule");
    CapsuleCollider& capsule = AddCapsule(node, 0.5f, 1.0f, 1);
    services.SetCapsuleColliderHeight(capsule, 2.0f);
    EXPECT_EQ(2.0f, capsule.GetHeight());

    TestSceneNode other = MakeNode("box");
    BoxCollider& box = AddBox(other, Vector3f(1.0f, 1.0f, 1.0f));
    services.SetCapsuleColliderHeight(box, 2.0f);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), box.GetSize());

    // Without the module nothing is reached.
    UninstallPhysicsModule();
    services.SetCapsuleColliderHeight(capsule, 5.0f);
    EXPECT_EQ(2.0f, capsule.GetHeight());
    InstallPhysicsModule();
}
