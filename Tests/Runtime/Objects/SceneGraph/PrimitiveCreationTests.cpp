#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Velto;

namespace
{
// A component that claims the class id of a class not built yet (mesh filter, colliders, renderer).
class StandInComponent : public Component
{
public:
    StandInComponent(int classID)
        : Component(kMemBaseObject, kCreateObjectDefault)
        , m_ClassID(classID)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return m_ClassID; }
    int m_ClassID;
};

const std::map<std::string, int> kComponentClasses = {
    { "MeshFilter", kClassIDMeshFilter },
    { "SphereCollider", kClassIDSphereCollider },
    { "CapsuleCollider", kClassIDCapsuleCollider },
    { "BoxCollider", kClassIDBoxCollider },
    { "MeshCollider", kClassIDMeshCollider },
    { "MeshRenderer", kClassIDMeshRenderer },
};

// Builds game objects from stand-in components and records every call made on them.
class FakePrimitiveServices : public PrimitiveServices
{
public:
    ~FakePrimitiveServices() override
    {
        for (Object* object : m_Objects)
        {
            Object::EraseObjectFromMap(object->GetInstanceID());
            velto_delete(object, kMemBaseObject);
        }
    }
    GameObject* CreateGameObject(const char* name, const char* const* componentNames, int count) override
    {
        GameObject* gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(gameObject);
        gameObject->Reset();
        gameObject->SetName(name);
        m_Created.push_back(name);
        for (int i = 0; i < count; ++i)
        {
            m_Calls.push_back(std::string("add ") + componentNames[i]);
            Component* component = VELTO_NEW(StandInComponent, kMemBaseObject)(kComponentClasses.at(componentNames[i]));
            Object::AllocateAndAssignInstanceID(component);
            AddComponentInternal(*gameObject, *component);
            m_Objects.push_back(component);
        }
        m_Objects.push_back(gameObject);
        return gameObject;
    }
    Object* GetBuiltinMesh(const char* fileName) override
    {
        m_Calls.push_back(std::string("mesh ") + fileName);
        return m_MeshMissing ? nullptr : Handle(m_MeshToken);
    }
    void SetSharedMesh(Component& meshFilter, Object* mesh) override
    {
        m_Calls.push_back(
            std::string("set mesh on ") + std::to_string(meshFilter.GetClassID()) + (mesh != nullptr ? "" : " (none)"));
    }
    void SetCapsuleColliderHeight(Component& collider, float height) override
    {
        m_Calls.push_back("height " + std::to_string(collider.GetClassID()) + " " + std::to_string(height));
    }
    void SmartResetObject(Component& collider) override
    {
        m_Calls.push_back("smart reset " + std::to_string(collider.GetClassID()));
    }
    Object* GetDefaultDiffuseMaterial() override { return m_MaterialMissing ? nullptr : Handle(m_MaterialToken); }
    void SetMaterial(Component& renderer, Object* material, int index) override
    {
        m_Calls.push_back("material " + std::to_string(renderer.GetClassID()) + " " + std::to_string(index)
            + (material == Handle(m_MaterialToken) ? " default" : " none"));
    }

    // Resources are opaque handles here: the primitive code only passes them on.
    static Object* Handle(int& token) { return reinterpret_cast<Object*>(&token); }
    int m_MeshToken = 0;
    int m_MaterialToken = 0;
    bool m_MeshMissing = false;
    bool m_MaterialMissing = false;
    std::vector<std::string> m_Created;
    std::vector<std::string> m_Calls;
    std::vector<Object*> m_Objects;
};

class CreatePrimitiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        if (GetCommonStringTable() == nullptr)
            CommonStringTable::StaticInitialize(nullptr);
        SetPrimitiveServices(&m_Services);
    }
    void TearDown() override { SetPrimitiveServices(nullptr); }
    FakePrimitiveServices m_Services;
};

TEST_F(CreatePrimitiveTest, KindsOutsideTheTableCreateNothing)
{
    for (int kind : { 6, -1, 100 })
    {
        EXPECT_EQ(nullptr, CreatePrimitive(kind)) << kind;
        EXPECT_EQ(nullptr, CreatePrimitive(VeltoStr("Named"), kind)) << kind;
    }
    EXPECT_TRUE(m_Services.m_Created.empty());
}

TEST_F(CreatePrimitiveTest, EachKindGetsItsMeshColliderAndDefaultMaterial)
{
    const std::string renderer = std::to_string(kClassIDMeshRenderer);
    const std::string filter = std::to_string(kClassIDMeshFilter);
    struct Case
    {
        int kind;
        const char* name;
        const char* collider;
        const char* mesh;
        std::string colliderStep; // empty: the collider keeps its defaults
    };
    const Case cases[] = {
        { 0, "Sphere", "SphereCollider", "New-Sphere.fbx", "" },
        { 1, "Capsule", "CapsuleCollider", "New-Capsule.fbx", "height 136 2.000000" },
        { 2, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", "height 136 2.000000" },
        { 3, "Cube", "BoxCollider", "Cube.fbx", "smart reset 65" },
        { 4, "Plane", "MeshCollider", "New-Plane.fbx", "smart reset 64" },
        { 5, "Quad", "MeshCollider", "Quad.fbx", "smart reset 64" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Services.m_Calls.clear();
        GameObject* primitive = CreatePrimitive(c.kind);
        ASSERT_NE(nullptr, primitive);
        EXPECT_STREQ(c.name, primitive->GetName());

        std::vector<std::string> expected { "add MeshFilter", std::string("add ") + c.collider, "add MeshRenderer",
            std::string("mesh ") + c.mesh, "set mesh on " + filter };
        if (!c.colliderStep.empty())
            expected.push_back(c.colliderStep);
        expected.push_back("material " + renderer + " 0 default");
        EXPECT_EQ(expected, m_Services.m_Calls);
    }
}

TEST_F(CreatePrimitiveTest, MissingResourcesLeaveTheMeshAndMaterialEmpty)
{
    m_Services.m_MeshMissing = true;
    m_Services.m_MaterialMissing = true;
    GameObject* cube = CreatePrimitive(VeltoStr("Crate"), kPrimitiveCube);
    ASSERT_NE(nullptr, cube);
    EXPECT_STREQ("Crate", cube->GetName());
    const std::vector<std::string>& calls = m_Services.m_Calls;
    EXPECT_EQ("set mesh on " + std::to_string(kClassIDMeshFilter) + " (none)", calls[4]);
    EXPECT_EQ("material " + std::to_string(kClassIDMeshRenderer) + " 0 none", calls.back());
}

TEST(CreatePrimitive, WithoutServicesNothingIsMade)
{
    SetPrimitiveServices(nullptr);
    EXPECT_EQ(nullptr, CreatePrimitive(kPrimitiveCube));
}
} // namespace
