#include "Modules/Animation/Binding/EditorCurveBindings.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Runtime/Crc32.h"

#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace VeltoEngine::Animation;

namespace
{
// Claims the attributes that start with its prefix, as the renderer-side bindings do.
class PrefixBinding final : public IAnimationBinding
{
public:
    explicit PrefixBinding(const char* prefix)
        : m_Prefix(prefix)
    {
    }
    float GetFloatValue(const BoundCurve&) const override { return m_Value; }
    void SetFloatValue(const BoundCurve&, float value) const override { m_Value = value; }
    void SetPPtrValue(const BoundCurve&, int) const override { }
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    int GenerateBinding(const VeltoStr& attribute, bool, GenericBinding& binding) const override
    {
        if (std::strncmp(attribute.c_str(), m_Prefix, std::strlen(m_Prefix)) != 0)
            return 0;
        binding.attribute = kelvora::ProcessString(attribute.c_str() + std::strlen(m_Prefix));
        return 1;
    }
    int BindValue(Object&, const GenericBinding&, BoundCurve& bound) const override
    {
        bound.targetPtr = reinterpret_cast<void*>(uintptr_t(7));
        return kFloatValue;
    }
    // Answers only for field paths of its own kind.
    VeltoStr SerializedPropertyPathToCurveAttribute(Object&, const char* path) const override
    {
        return std::strncmp(path, "m_Shape", 7) == 0 ? VeltoStr(m_Prefix) + path : VeltoStr();
    }
    VeltoStr CurveAttributeToSerializedPath(const BoundCurve& bound) const override
    {
        return bound.targetPtr == reinterpret_cast<void*>(uintptr_t(7)) ? VeltoStr("m_Stored") : VeltoStr();
    }

    mutable float m_Value = 0.0f;

private:
    const char* m_Prefix;
};
} // namespace

class GenericBindingTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        m_OwnsCache = GetGenericAnimationBindingCachePtr() == nullptr;
        InitializeGenericAnimationBindingCache();
        // The test program's class table holds a stand-in's size for Transform; its fields' offsets
        // need the real one while the real class is produced.
        m_TransformRecord = Object::ClassIDToRTTI(kClassIDTransform);
        m_SavedTransformSize = m_TransformRecord->size;
        m_TransformRecord->size = int(sizeof(Velto::Transform));
        Velto::GameObject& root = Make("Root");
        m_Root = &AttachTransform(root);
        Velto::GameObject& arm = Make("Arm");
        m_Arm = &AttachTransform(arm);
        m_Arm->SetParent(m_Root);
        Velto::GameObject& hand = Make("Hand");
        m_Hand = &AttachTransform(hand);
        m_Hand->SetParent(m_Arm);
    }
    void TearDown() override
    {
        if (m_OwnsCache)
            CleanupGenericAnimationBindingCache();
        m_TransformRecord->size = m_SavedTransformSize;
        GameObjectTest::TearDown();
    }

    bool m_OwnsCache = false;
    Object::RTTI* m_TransformRecord = nullptr;
    int m_SavedTransformSize = 0;
    Velto::Transform* m_Root = nullptr;
    Velto::Transform* m_Arm = nullptr;
    Velto::Transform* m_Hand = nullptr;
};

TEST_F(GenericBindingTest, ActiveStateBindsOnChildrenOnlyAndPathsFindTheirTransforms)
{
    GenericBinding binding;
    CreateGenericBinding("", 1, 0, "m_IsActive", false, binding);
    BoundCurve curve;
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *m_Root, curve)) << "the animated root itself";
    EXPECT_EQ(kUnbound, curve.bindType);

    CreateGenericBinding("Arm/Hand", 1, 0, "m_IsActive", false, binding);
    Velto::Transform* target = FindTransformWithPathHash(*m_Root, binding.path);
    ASSERT_EQ(m_Hand, target);
    EXPECT_EQ(m_Arm, FindTransformWithPathHash(*m_Root, HashTransformPath("Arm")));
    EXPECT_EQ(nullptr, FindTransformWithPathHash(*m_Root, HashTransformPath("Hand")));
    EXPECT_EQ(kBoolValue, BindGeneric(binding, *target, curve));
    EXPECT_EQ(kBindGameObjectActive, curve.bindType);
    EXPECT_EQ(&m_Hand->GetGameObject(), curve.targetObject);
    SetBoundCurveFloatValue(curve, 0.0005f);
    EXPECT_FALSE(m_Hand->GetGameObject().IsSelfActive());
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(curve));
    SetBoundCurveFloatValue(curve, 1.0f);
    EXPECT_TRUE(m_Hand->GetGameObject().IsSelfActive());
}

TEST_F(GenericBindingTest, MusclesAndCustomBindingsClaimTheirAttributes)
{
    GenericBinding binding;
    CreateGenericBinding("", 95, 0, "Spine Front-Back", false, binding);
    EXPECT_EQ(8, binding.customType);
    EXPECT_EQ(42u, binding.attribute);
    EXPECT_TRUE(IsMuscleBinding(binding));
    CreateGenericBinding("", 95, 0, "Speed", false, binding);
    EXPECT_EQ(0, binding.customType);
    EXPECT_EQ(kelvora::ProcessString("Speed"), binding.attribute);
    BoundCurve curve;
    EXPECT_EQ(kFloatValue, BindGeneric(binding, *m_Root, curve)) << "Animator values stay with the Animator";

    PrefixBinding blendShapes("blendShape.");
    PrefixBinding materials("material.");
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    cache.RegisterIAnimationBinding(137, kBindBlendShape, &blendShapes);
    cache.RegisterIAnimationBinding(25, kBindMaterialProperty, &materials);
    CreateGenericBinding("", 137, 0, "blendShape.smile", false, binding);
    EXPECT_EQ(kBindBlendShape, binding.customType);
    EXPECT_EQ(kelvora::ProcessString("smile"), binding.attribute);
    CreateGenericBinding("", 137, 0, "material._Color.r", false, binding);
    EXPECT_EQ(kBindMaterialProperty, binding.customType) << "the renderer's binding serves its subclasses";

    Attach(m_Arm->GetGameObject(), 137);
    CreateGenericBinding("Arm", 137, 0, "blendShape.smile", false, binding);
    EXPECT_EQ(kFloatValue, BindGeneric(binding, *m_Arm, curve));
    EXPECT_EQ(kBindBlendShape, curve.bindType);
    EXPECT_EQ(&blendShapes, curve.customBinding);
    SetBoundCurveFloatValue(curve, 0.75f);
    EXPECT_EQ(0.75f, blendShapes.m_Value);
    BoundCurve untouched;
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *m_Hand, untouched)) << "no such component there";
    EXPECT_EQ(nullptr, untouched.customBinding);
}

TEST_F(GenericBindingTest, NativeFieldsBindThroughTheTypeTreeAndUnknownClassesBindNothing)
{
    GenericBinding binding;
    CreateGenericBinding("Arm", 4, 0, "m_LocalPosition.y", false, binding);
    BoundCurve curve;
    ASSERT_EQ(kFloatValue, BindGeneric(binding, *m_Arm, curve));
    EXPECT_EQ(kBindFloat, curve.bindType);
    EXPECT_EQ(m_Arm, curve.targetObject);
    EXPECT_TRUE(SetBoundCurveFloatValue(curve, 2.5f));
    EXPECT_FALSE(SetBoundCurveFloatValue(curve, 2.5f)) << "the same value is no change";
    EXPECT_EQ(2.5f, m_Arm->GetLocalPosition().y);
    EXPECT_EQ(2.5f, GetBoundCurveFloatValue(curve));

    CreateGenericBinding("Arm", 4, 0, "m_LocalPosition", false, binding);
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *m_Arm, curve)) << "a record is not a float";
    CreateGenericBinding("Arm", 4, 0, "m_LocalPosition.y", true, binding);
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *m_Arm, curve)) << "an object-reference curve on a float";

    binding = GenericBinding();
    binding.classID = 60000;
    binding.attribute = kelvora::ProcessString("m_Enabled");
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *m_Arm, curve)) << "a class id past the table";
    EXPECT_EQ(kBindingFailed, BindPPtrGeneric(binding, *m_Arm, curve));
}

TEST_F(GenericBindingTest, EditorConversionsAskTheBindingObjectsAndFindTheAnimatedObject)
{
    PrefixBinding blendShapes("blendShape.");
    PrefixBinding materials("material.");
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    cache.RegisterIAnimationBinding(137, kBindBlendShape, &blendShapes);
    cache.RegisterIAnimationBinding(25, kBindMaterialProperty, &materials);
    Velto::Component& skinned = Attach(m_Arm->GetGameObject(), 137);
    Velto::Component& renderer = Attach(m_Hand->GetGameObject(), 23); // a mesh renderer

    EXPECT_STREQ("blendShape.m_ShapeA", SerializedPropertyPathToCurveAttribute(skinned, "m_ShapeA").c_str())
        << "the first registered binding its class derives from";
    EXPECT_STREQ("material.m_ShapeA", SerializedPropertyPathToCurveAttribute(renderer, "m_ShapeA").c_str());
    EXPECT_STREQ("", SerializedPropertyPathToCurveAttribute(renderer, "m_Other").c_str());
    EXPECT_STREQ("", SerializedPropertyPathToCurveAttribute(*m_Arm, "m_ShapeA").c_str());

    struct Case
    {
        const char* path;
        const char* attribute;
        int classID;
        const char* stored;
    };
    const Case cases[]
        = { { "Arm", "blendShape.smile", 137, "m_Stored" }, { "Arm", "m_Enabled", 137, "" }, // no custom type
              { "Arm/Hand", "blendShape.smile", 137, "" }, // no such component there
              { "Leg", "blendShape.smile", 137, "" } };
    for (const Case& c : cases)
    {
        EditorCurveBinding editor;
        editor.path = c.path;
        editor.attribute = c.attribute;
        editor.classID = c.classID;
        EXPECT_STREQ(c.stored, CurveAttributeToSerializedPath(m_Root->GetGameObject(), editor).c_str()) << c.path;
    }

    EditorCurveBinding find;
    find.path = "Arm/Hand";
    find.classID = 1;
    EXPECT_EQ(&m_Hand->GetGameObject(), FindAnimatedObject(m_Root->GetGameObject(), find));
    find.classID = 25;
    EXPECT_EQ(&renderer, FindAnimatedObject(m_Root->GetGameObject(), find));
    find.path = "Arm";
    find.classID = 137;
    EXPECT_EQ(&skinned, FindAnimatedObject(m_Root->GetGameObject(), find));
    find.path = "";
    EXPECT_EQ(nullptr, FindAnimatedObject(m_Root->GetGameObject(), find)) << "the root has none";
    find.classID = 114;
    EXPECT_EQ(nullptr, FindAnimatedObject(m_Root->GetGameObject(), find)) << "no script asset";

    GenericBinding a, b;
    CreateGenericBinding("Arm", 137, 0, "blendShape.smile", false, a);
    b = a;
    EXPECT_TRUE(GenericBindingStrictEqual(a, b));
    b.isPPtrCurve = 1;
    EXPECT_FALSE(GenericBindingStrictEqual(a, b));
}
