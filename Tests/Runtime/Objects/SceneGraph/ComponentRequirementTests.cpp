#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
std::vector<int> AsVector(const ComponentClassSet& set)
{
    return std::vector<int>(set.begin(), set.end());
}

class ComponentRequirementsTest : public GameObjectTest
{
};
} // namespace

TEST_F(ComponentRequirementsTest, RequirementClosureFollowsInheritedRules)
{
    // MeshRenderer needs a Transform only through the rule registered for Renderer.
    ComponentClassSet closure;
    FindAllRequiredComponentsRecursive(kClassIDTextMesh, closure);
    EXPECT_EQ((std::vector<int> { kClassIDTransform, kClassIDMeshRenderer, kClassIDTextMesh }), AsVector(closure));

    ComponentClassSet joint;
    FindAllRequiredComponentsRecursive(kClassIDHingeJoint2D, joint);
    EXPECT_EQ((std::vector<int> { kClassIDTransform, kClassIDRigidbody2D, kClassIDHingeJoint2D }), AsVector(joint));

    EXPECT_TRUE(FindRequiredComponentsForComponent(kClassIDGameObject).empty());
}

TEST_F(ComponentRequirementsTest, ConflictsReachDerivedClasses)
{
    // Registered for Collider, so every collider class carries it.
    EXPECT_EQ(1u, FindConflictingComponents(kClassIDBoxCollider).count(kClassIDCollider2D));
    // Effector2D conflicts with itself, and so with its subclasses.
    EXPECT_EQ(1u, FindConflictingComponents(kClassIDAreaEffector2D).count(kClassIDEffector2D));
    EXPECT_TRUE(FindConflictingComponents(kClassIDTransform).empty());
}

TEST_F(ComponentRequirementsTest, MultipleInclusionIsForTheExactClassOnly)
{
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kClassIDBoxCollider));
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kClassIDMonoBehaviour));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kClassIDCollider));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kClassIDRigidbody));
}

TEST_F(ComponentRequirementsTest, CanAddComponent)
{
    struct Case
    {
        int existing;
        int added;
        bool expected;
    };
    const Case cases[] = {
        { kClassIDRigidbody, kClassIDRigidbody, false }, // once per game object
        { kClassIDBoxCollider, kClassIDBoxCollider, true }, // may repeat
        { kClassIDBoxCollider2D, kClassIDRigidbody, false }, // 3D against a 2D collider subclass
        { kClassIDRigidbody, kClassIDCircleCollider2D, false },
        { kClassIDAreaEffector2D, kClassIDPointEffector2D, false }, // effectors exclude each other
        { kClassIDMeshRenderer, kClassIDSpriteRenderer, false },
        { kClassIDSpriteRenderer, kClassIDMeshFilter, false },
        { kClassIDHingeJoint2D, kClassIDHingeJoint2D, true },
        { kClassIDBoxCollider, kClassIDSphereCollider, true },
        { kClassIDMeshFilter, kClassIDMeshRenderer, true },
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = Make("Subject");
        Attach(gameObject, c.existing);
        EXPECT_EQ(c.expected, CanAddComponent(gameObject, c.added))
            << Object::ClassIDToString(c.existing) << " then " << Object::ClassIDToString(c.added);
    }
}

TEST_F(ComponentRequirementsTest, ReplacementClassIsNeverFound)
{
    for (int classID : { int(kClassIDTransform), int(kClassIDBoxCollider), int(kClassIDObject), 7 })
        EXPECT_EQ(-1, GetAllowComponentReplacementClass(classID));
}
