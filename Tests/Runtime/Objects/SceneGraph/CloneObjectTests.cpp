#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/CloneObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velto;

namespace
{
// A script-like component with one reference into its hierarchy and one to an outside asset.
class ReferenceHolder : public Component
{
public:
    ReferenceHolder(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMeshFilter; }
    const char* GetClassName() const { return "MeshFilter"; }
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_Sibling, "m_Sibling");
        transfer.Transfer(m_Asset, "m_Asset");
        transfer.Transfer(m_Number, "m_Number");
    }

    PPtr<Object> m_Sibling;
    PPtr<Object> m_Asset;
    int m_Number = 0;
};
IMPLEMENT_OBJECT_SERIALIZE(ReferenceHolder)

// An asset with a name and no game object.
class TestMaterial : public NamedObject
{
public:
    TestMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMaterial; }
};

template<class T>
Object* ProduceTest(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW(T, label)(label, mode);
}

class CloneObjectTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        // The class table registers a stand-in for game objects; copies must be real ones.
        m_SavedGameObject = Object::ClassIDToRTTI(kClassIDGameObject)->factory;
        Object::ClassIDToRTTI(kClassIDGameObject)->factory = &ProduceTest<GameObject>;
        m_SavedHolder = Object::ClassIDToRTTI(kClassIDMeshFilter)->factory;
        m_SavedMaterial = Object::ClassIDToRTTI(kClassIDMaterial)->factory;
        Object::ClassIDToRTTI(kClassIDMeshFilter)->factory = &ProduceTest<ReferenceHolder>;
        Object::ClassIDToRTTI(kClassIDMaterial)->factory = &ProduceTest<TestMaterial>;
    }
    void TearDown() override
    {
        for (int instanceID : m_Assets)
        {
            if (Object* asset = Object::IDToPointer(instanceID))
                DestroySingleObject(asset);
        }
        GameObjectTest::TearDown();
        Object::ClassIDToRTTI(kClassIDMeshFilter)->factory = m_SavedHolder;
        Object::ClassIDToRTTI(kClassIDMaterial)->factory = m_SavedMaterial;
        Object::ClassIDToRTTI(kClassIDGameObject)->factory = m_SavedGameObject;
    }

    GameObject& MakeWithTransform(const char* name, Transform* parent)
    {
        GameObject& gameObject = Make(name);
        Transform& transform = AttachTransform(gameObject);
        if (parent != nullptr)
            transform.SetParent(parent, Transform::kLocalPositionStays);
        return gameObject;
    }
    TestMaterial& MakeMaterial(const char* name)
    {
        TestMaterial* material
            = static_cast<TestMaterial*>(Object::Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        m_Assets.push_back(material->GetInstanceID());
        return *material;
    }
    void Track(Object& clone)
    {
        GameObject* gameObject = clone.GetClassID() == kClassIDGameObject
            ? static_cast<GameObject*>(&clone)
            : static_cast<Component&>(clone).GetGameObjectPtr();
        m_Created.push_back(gameObject->GetInstanceID());
    }

    Object::FactoryFunction* m_SavedGameObject = nullptr;
    Object::FactoryFunction* m_SavedHolder = nullptr;
    Object::FactoryFunction* m_SavedMaterial = nullptr;
    std::vector<int> m_Assets;
};

TEST_F(CloneObjectTest, ComponentCloneCopiesTheWholeHierarchyAndRedirectsInnerReferences)
{
    GameObject& root = MakeWithTransform("Ship", nullptr);
    GameObject& left = MakeWithTransform("Left", root.QueryComponentTransform());
    GameObject& right = MakeWithTransform("Right", root.QueryComponentTransform());
    right.QueryComponentTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    TestMaterial& material = MakeMaterial("Paint");
    ReferenceHolder& holder = static_cast<ReferenceHolder&>(*AddComponent(root, "MeshFilter"));
    holder.m_Sibling = PPtr<Object>(left.QueryComponentTransform()->GetInstanceID());
    holder.m_Asset = PPtr<Object>(material.GetInstanceID());
    holder.m_Number = 42;

    Object& clone = CloneObject(holder);
    Track(clone);

    ASSERT_EQ(kClassIDMeshFilter, clone.GetClassID());
    ASSERT_NE(&clone, &holder);
    ReferenceHolder& holderCopy = static_cast<ReferenceHolder&>(clone);
    GameObject& rootCopy = *holderCopy.GetGameObjectPtr();
    EXPECT_NE(&rootCopy, &root);
    EXPECT_STREQ("Ship(Clone)", rootCopy.GetName());
    EXPECT_EQ(ClassIDs(root), ClassIDs(rootCopy));
    EXPECT_EQ(42, holderCopy.m_Number);

    Transform& transformCopy = *rootCopy.QueryComponentTransform();
    ASSERT_EQ(2, transformCopy.GetChildrenCount());
    EXPECT_STREQ("Left", transformCopy.GetChild(0).GetGameObject().GetName());
    EXPECT_STREQ("Right", transformCopy.GetChild(1).GetGameObject().GetName());
    EXPECT_NE(&left, &transformCopy.GetChild(0).GetGameObject());
    EXPECT_EQ(&transformCopy, transformCopy.GetChild(1).GetParent());
    EXPECT_EQ(Vector3f(3, 0, 0), transformCopy.GetChild(1).GetLocalPosition());

    EXPECT_EQ(transformCopy.GetChild(0).GetInstanceID(), holderCopy.m_Sibling.GetInstanceID())
        << "a reference into the copied hierarchy names the copy";
    EXPECT_EQ(material.GetInstanceID(), holderCopy.m_Asset.GetInstanceID())
        << "a reference to an outside asset keeps naming the asset";
    EXPECT_EQ(left.QueryComponentTransform()->GetInstanceID(), holder.m_Sibling.GetInstanceID())
        << "the source is untouched";
}

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneWithItsName)
{
    TestMaterial& material = MakeMaterial("Paint");
    TempRemapTable table;
    Object& clone = InstantiateObject(material, Vector3f(1, 2, 3), Quaternionf::identity(), table);
    m_Assets.push_back(clone.GetInstanceID());
    AwakeAndActivateClonedObjects(table);

    EXPECT_EQ(1u, table.size()) << "no hierarchy";
    EXPECT_EQ(kClassIDMaterial, clone.GetClassID());
    EXPECT_STREQ("Paint(Clone)", clone.GetName());
    EXPECT_STREQ("Paint", material.GetName());
}

TEST_F(CloneObjectTest, CloneOfAnInactiveObjectStaysInactive)
{
    GameObject& root = MakeWithTransform("Sleeper", nullptr);
    root.Deactivate(kNormalDeactivate);
    root.SetSelfActive(false);
    ASSERT_FALSE(root.IsActive());
    GameObject& copy = static_cast<GameObject&>(CloneObject(root));
    Track(copy);
    EXPECT_FALSE(copy.IsSelfActive());
    EXPECT_FALSE(copy.IsActive());
}

TEST_F(CloneObjectTest, InstantiatePlacesTheRootInWorldSpaceWhileCloneKeepsLocalValues)
{
    GameObject& parent = MakeWithTransform("Parent", nullptr);
    parent.QueryComponentTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    GameObject& child = MakeWithTransform("Child", parent.QueryComponentTransform());
    child.QueryComponentTransform()->SetLocalPosition(Vector3f(1, 1, 1));

    GameObject& cloned = static_cast<GameObject&>(CloneObject(child));
    Track(cloned);
    EXPECT_EQ(Vector3f(1, 1, 1), cloned.QueryComponentTransform()->GetLocalPosition());
    EXPECT_EQ(nullptr, cloned.QueryComponentTransform()->GetParent()) << "the copy is a new root";

    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f);
    GameObject& placed = static_cast<GameObject&>(InstantiateObject(child, Vector3f(5, 6, 7), turn));
    Track(placed);
    const Vector3f position = placed.QueryComponentTransform()->GetPosition();
    EXPECT_NEAR(5.0f, position.x, 1e-5f);
    EXPECT_NEAR(6.0f, position.y, 1e-5f);
    EXPECT_NEAR(7.0f, position.z, 1e-5f);
    const Quaternionf rotation = placed.QueryComponentTransform()->GetRotation();
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, turn)), 1e-5f);
}
} // namespace
