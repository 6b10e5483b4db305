#include "Modules/Animation/Binding/AnimationBinder.h"

#include "Modules/Animation/Binding/AnimatedMaterialAccess.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/KelvoraAnimation.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <cstdint>
#include <cstring>

namespace
{
// Claims every attribute of lights, as the lights' own binding does for their colour.
class LightColourBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const VeltoEngine::Animation::BoundCurve&) const override { return m_Value; }
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve&, float value) const override { m_Value = value; }
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve&, int) const override { }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0; }
    int GenerateBinding(const VeltoStr& attribute, bool, VeltoEngine::Animation::GenericBinding& binding) const override
    {
        binding.attribute = 1;
        return std::strncmp(attribute.c_str(), "m_Color.", 8) == 0 ? 1 : 0;
    }
    int BindValue(
        Object&, const VeltoEngine::Animation::GenericBinding&, VeltoEngine::Animation::BoundCurve&) const override
    {
        return VeltoEngine::Animation::kFloatValue;
    }
    VeltoStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return VeltoStr(); }
    VeltoStr CurveAttributeToSerializedPath(const VeltoEngine::Animation::BoundCurve&) const override
    {
        return VeltoStr();
    }
    mutable float m_Value = 0.0f;
};

class AnimationBinderTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        m_Root = MakeNode("root");
        m_Child = MakeNode("child", m_Root.transform);
    }
    // Binds the ids under the root; answers the slots in id order.
    std::vector<BoundCurveDeprecated> Bind(const std::vector<CurveID>& ids)
    {
        CurveIDLookup lookup;
        AnimationBinder::InitCurveIDLookup(lookup);
        std::vector<int> slots;
        for (CurveID id : ids)
        {
            id.CalculateHash();
            slots.push_back(AnimationBinder::InsertCurveIDIntoLookup(lookup, id));
        }
        BoundCurves bound(kMemAnimation);
        GetAnimationBinder().BindCurves(lookup, *m_Root.transform, bound, m_Affected, m_Mask);
        std::vector<BoundCurveDeprecated> result;
        for (int slot : slots)
            result.push_back(bound[slot]);
        return result;
    }

    TestSceneNode m_Root {};
    TestSceneNode m_Child {};
    std::vector<Velto::Transform*> m_Affected;
    int m_Mask = 0;
};

// Real renderer components on the child, with the renderer answers installed as the animation
// classes install them; the table is put back as it was.
class AnimatedRendererTest : public AnimationBinderTest
{
protected:
    void SetUp() override
    {
        AnimationBinderTest::SetUp();
        m_SavedAccess = GetAnimatedRendererAccess();
        InstallAnimatedRendererAccess();
    }
    void TearDown() override
    {
        AnimationBinderTest::TearDown();
        for (Object* object : m_Made)
            DestroySingleObject(object);
        m_Meshes.DestroyAll();
        SetAnimatedRendererAccess(m_SavedAccess);
    }
    template<class T>
    T& AttachToChild()
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        m_Child.gameObject->AddComponentInternal(component);
        return *component;
    }
    Velto::Material& MakeMaterial(const char* name)
    {
        Velto::Material* material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        material->SetName(name);
        m_Made.push_back(material);
        return *material;
    }

    // Four vertices and two blend-shape channels, "smile" and "blink".
    Mesh& MakeSmileAndBlinkMesh()
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, 4);
        BlendShapeData& shapes = mesh.GetWriteBlendShapeDataInternal();
        shapes.channels.resize(2);
        InitializeChannel("smile", 0, 0, shapes.channels[0]);
        InitializeChannel("blink", 0, 0, shapes.channels[1]);
        return mesh;
    }

    AnimatedRendererAccess m_SavedAccess;
    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
    std::vector<Object*> m_Made;
};
} // namespace

TEST(CurveIDTest, HashesCombineTheTextHashesAndAvoidTheLookupKeys)
{
    CurveID position("", 4, "m_LocalPosition", nullptr, 0);
    position.CalculateHash();
    EXPECT_EQ(0x05D9BE6Eu ^ 4u, position.hash);
    EXPECT_EQ(0x05D9BE6Au, position.hash);
    // "\x04" and "\x05" hash to 4 and 5, which combine with the 4 to 0 and 1.
    for (const char* attribute : { "\x04", "\x05" })
    {
        CurveID id("", 4, attribute, nullptr, 0);
        id.CalculateHash();
        EXPECT_EQ(2u, id.hash);
    }
    CurveID a("a", 4, "x", nullptr, 7);
    CurveID b("a", 4, "x", nullptr, 7);
    CurveID c("a", 5, "x", nullptr, 7);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(CurveIDTest, TheLookupNumbersSlotsInFirstInsertionOrder)
{
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    const char* names[] = { "c", "a", "b", "a" };
    std::vector<int> slots;
    for (const char* name : names)
    {
        CurveID id("", 4, name, nullptr, 0);
        id.CalculateHash();
        slots.push_back(AnimationBinder::InsertCurveIDIntoLookup(lookup, id));
    }
    EXPECT_EQ((std::vector<int> { 0, 1, 2, 1 }), slots);
}

TEST_F(AnimationBinderTest, MaterialAttributesParseIntoKindPropertyAndComponent)
{
    struct Row
    {
        const char* attribute;
        bool binds;
        int material;
        const char* property;
        uint32_t component;
        uint32_t kind;
    };
    const Row rows[] = {
        { "[1]._Color.a", true, 1, "_Color", 3, kLegacyBindMaterialColor },
        { "_MainTex.offset.y", true, 0, "_MainTex", 3, kLegacyBindMaterialScaleAndOffset },
        { "_MainTex.offset.x", true, 0, "_MainTex", 2, kLegacyBindMaterialScaleAndOffset },
        { "_MainTex.scale.x", true, 0, "_MainTex", 0, kLegacyBindMaterialScaleAndOffset },
        { "_MainTex.scale.y", true, 0, "_MainTex", 1, kLegacyBindMaterialScaleAndOffset },
        { "_Glossiness", true, 0, "_Glossiness", 0, kLegacyBindMaterialFloat },
        { "_Color.r", true, 0, "_Color", 0, kLegacyBindMaterialColor },
        { "_Color.z", true, 0, "_Color", 2, kLegacyBindMaterialColor },
        { "_Color.rg", false, 0, "", 0, 0 },
        { "_Color.q", false, 0, "", 0, 0 },
        { "[2]_Color", false, 0, "", 0, 0 },
    };
    for (const Row& row : rows)
    {
        void* pointer = reinterpret_cast<void*>(uintptr_t(99));
        int type = 0;
        const bool bound
            = GetAnimationBinder().CalculateTargetPtr(21, m_Root.gameObject, row.attribute, &pointer, &type);
        ASSERT_EQ(row.binds, bound) << row.attribute;
        if (!row.binds)
        {
            EXPECT_EQ(nullptr, pointer);
            EXPECT_EQ(0, type);
            continue;
        }
        BoundCurveDeprecated curve;
        curve.targetType = static_cast<uint32_t>(type);
        EXPECT_EQ(row.kind, curve.GetKind()) << row.attribute;
        EXPECT_EQ(row.component, curve.GetComponent()) << row.attribute;
        EXPECT_EQ(static_cast<uint32_t>(RavidoDev::GetFastPropertyIndexByName(row.property)), curve.GetIndex());
        EXPECT_EQ(row.material, static_cast<int>(reinterpret_cast<intptr_t>(pointer))) << row.attribute;
    }
}

TEST_F(AnimationBinderTest, BoolFieldsTakeTheThousandthThreshold)
{
    uint8_t field = 7;
    BoundCurveDeprecated curve;
    curve.targetPtr = &field;
    curve.targetType = kLegacyBindFloatToBool;
    const std::pair<float, uint8_t> rows[] = { { 0.0005f, 0 }, { -0.002f, 1 }, { 0.002f, 1 }, { -0.0005f, 0 } };
    for (const auto& row : rows)
    {
        EXPECT_TRUE(AnimationBinder::SetFloatValue(curve, row.first));
        EXPECT_EQ(row.second, field) << row.first;
    }
    float value = 0.0f;
    curve.targetPtr = &value;
    curve.targetType = kLegacyBindFloat;
    EXPECT_TRUE(AnimationBinder::SetFloatValue(curve, 0.25f));
    EXPECT_FLOAT_EQ(0.25f, value);
    curve.targetType = kLegacyBindTransformPosition;
    EXPECT_FALSE(AnimationBinder::SetFloatValue(curve, 1.0f)) << "transform kinds are written by the blends";
}

TEST_F(AnimationBinderTest, TransformCurvesBindTheirFieldsAndReportTheChangedParts)
{
    const std::vector<BoundCurveDeprecated> bound = Bind({ CurveID("child", 4, "m_LocalEuler", nullptr, 0),
        CurveID("", 4, "m_LocalScale", nullptr, 0), CurveID("missing", 4, "m_LocalPosition", nullptr, 0),
        CurveID("child", 1, "m_IsActive", nullptr, 0), CurveID("child", 33, "m_Nothing", nullptr, 0) });
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindTransformEuler), bound[0].GetKind());
    EXPECT_EQ(&m_Child.transform->GetLocalRotation(), bound[0].targetPtr);
    EXPECT_EQ(m_Child.transform, bound[0].targetObject);
    EXPECT_EQ(m_Child.transform->GetInstanceID(), bound[0].targetInstanceID);
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindTransformScale), bound[1].GetKind());
    EXPECT_EQ(static_cast<uint32_t>(kLegacyUnbound), bound[2].GetKind()) << "a missing path stays unbound";
    EXPECT_EQ(nullptr, bound[2].targetPtr);
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindGameObjectActive), bound[3].GetKind());
    EXPECT_EQ(static_cast<uint32_t>(kLegacyUnbound), bound[4].GetKind()) << "a missing component stays unbound";
    EXPECT_EQ(Velto::kRotationChanged | Velto::kScaleChanged, m_Mask);
    EXPECT_EQ(std::vector<Velto::Transform*> { m_Root.transform }, m_Affected) << "the top-most animated transform";

    BoundCurveDeprecated active = bound[3];
    EXPECT_TRUE(AnimationBinder::SetFloatValue(active, 0.0f));
    EXPECT_FALSE(m_Child.gameObject->IsSelfActive());
    EXPECT_TRUE(AnimationBinder::SetFloatValue(active, 1.0f));
    EXPECT_TRUE(m_Child.gameObject->IsSelfActive());
}

TEST_F(AnimationBinderTest, UnboundSlotsAreDroppedAndTheLookupRenumbered)
{
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    std::vector<CurveID> ids
        = { CurveID("missing", 4, "m_LocalPosition", nullptr, 0), CurveID("child", 4, "m_LocalPosition", nullptr, 0) };
    for (CurveID& id : ids)
    {
        id.CalculateHash();
        AnimationBinder::InsertCurveIDIntoLookup(lookup, id);
    }
    BoundCurves bound(kMemAnimation);
    GetAnimationBinder().BindCurves(lookup, *m_Root.transform, bound, m_Affected, m_Mask);
    AnimationBinder::RemoveUnboundCurves(lookup, bound);
    EXPECT_EQ(2u, bound.size()) << "right after binding the slots stay in place";
    bound.push_back(BoundCurveDeprecated());
    AnimationBinder::RemoveUnboundCurves(lookup, bound);
    ASSERT_EQ(1u, bound.size());
    EXPECT_EQ(0, lookup.find(ids[1])->second);
}

TEST_F(AnimationBinderTest, ALightColourBindsThroughTheGenericCache)
{
    const bool ownsCache = VeltoEngine::Animation::GetGenericAnimationBindingCachePtr() == nullptr;
    if (ownsCache)
        VeltoEngine::Animation::InitializeGenericAnimationBindingCache();
    // Registered bindings stay with the cache, which may outlive the test.
    static LightColourBinding binding;
    binding.m_Value = 0.0f;
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
        108, VeltoEngine::Animation::kBindLightProperty, &binding);
    TestComponent* light = VELTO_NEW(TestComponent, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault, 108);
    Object::AllocateAndAssignInstanceID(light);
    m_Components.insert(m_Components.begin(), light);
    m_Child.gameObject->AddComponentInternal(light);

    const std::vector<BoundCurveDeprecated> bound = Bind({ CurveID("child", 108, "m_Color.r", nullptr, 0) });
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindGeneric), bound[0].GetKind());
    EXPECT_EQ(light, bound[0].targetObject);
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 0.75f));
    EXPECT_FLOAT_EQ(0.75f, binding.m_Value);
    if (ownsCache)
        VeltoEngine::Animation::CleanupGenericAnimationBindingCache();
}

TEST_F(AnimationBinderTest, DestroyingAnAnimatedRendererRebindsAtTheNextSample)
{
    TestRenderer* renderer = VELTO_NEW(TestRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(renderer);
    m_Child.gameObject->AddComponentInternal(renderer);
    Animation& animation = AttachAnimation(m_Root);
    AnimationClip& clip = MakeClip("fade", kWrapLoop);
    AddLinearFloat(clip, "child", 21, "_Color.a", 0.0f, 1.0f, 1.0f);
    AddLinearX(clip, "child", 0.0f, 1.0f, 1.0f);
    animation.SetClips({ PPtr<AnimationClip>(&clip) });
    animation.Play(VeltoStr("fade"), 0);
    animation.Sample();
    ASSERT_EQ(2u, animation.GetBoundCurves().size());
    int materialSlot = animation.GetBoundCurves()[0].GetKind() == kLegacyBindMaterialColor ? 0 : 1;
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindMaterialColor), animation.GetBoundCurves()[materialSlot].GetKind());
    EXPECT_EQ(renderer, animation.GetBoundCurves()[materialSlot].targetObject);

    renderer->MainThreadCleanup();
    RemoveComponentFromGameObjectInternal(*renderer);
    Object::EraseObjectFromMap(renderer->GetInstanceID());
    VELTO_DELETE(renderer, kMemBaseObject);
    animation.Sample();
    ASSERT_EQ(2u, animation.GetBoundCurves().size());
    EXPECT_EQ(static_cast<uint32_t>(kLegacyUnbound), animation.GetBoundCurves()[materialSlot].GetKind())
        << "bound again without the renderer";
    EXPECT_EQ(
        static_cast<uint32_t>(kLegacyBindTransformPosition), animation.GetBoundCurves()[1 - materialSlot].GetKind());
}

TEST_F(AnimatedRendererTest, MaterialCurvesWriteTheRenderersOwnInstanceAndLeaveTheSharedMaterial)
{
    MeshRenderer& renderer = AttachToChild<MeshRenderer>();
    Velto::Material& shared = MakeMaterial("Shared");
    shared.SetFloat(RavidoDev::FastPropertyName("_Glow"), 0.25f);
    renderer.SetMaterial(PPtr<Velto::Material>(&shared), 0);

    const std::vector<BoundCurveDeprecated> bound = Bind({ CurveID("child", 21, "_Glow", nullptr, 0),
        CurveID("child", 21, "_Color.g", nullptr, 0), CurveID("child", 21, "_MainTex.offset.x", nullptr, 0),
        CurveID("child", 21, "_MainTex.scale.y", nullptr, 0), CurveID("child", 21, "[1]._Glow", nullptr, 0) });
    for (const BoundCurveDeprecated& curve : bound)
        EXPECT_EQ(&renderer, curve.targetObject);
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 0.75f));
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[1], 0.5f));
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[2], 0.125f));
    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[3], 3.0f));

    Velto::Material* instance = renderer.GetMaterial(0);
    ASSERT_NE(nullptr, instance);
    m_Made.push_back(instance);
    EXPECT_NE(&shared, instance) << "the renderer took its own copy";
    EXPECT_EQ(renderer.GetInstanceID(), instance->GetOwnerInstanceID());
    EXPECT_FLOAT_EQ(0.75f, instance->GetFloat(RavidoDev::FastPropertyName("_Glow")));
    EXPECT_FLOAT_EQ(0.5f, instance->GetColor(RavidoDev::FastPropertyName("_Color")).g);
    const Vector4f scaleOffset = instance->GetTextureScaleAndOffset(RavidoDev::FastPropertyName("_MainTex"));
    EXPECT_FLOAT_EQ(0.125f, scaleOffset.z);
    EXPECT_FLOAT_EQ(3.0f, scaleOffset.y);
    EXPECT_FLOAT_EQ(0.25f, shared.GetFloat(RavidoDev::FastPropertyName("_Glow")));

    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 1.0f));
    EXPECT_EQ(instance, static_cast<Velto::Material*>(renderer.GetMaterial(0))) << "one copy, kept";
    EXPECT_FALSE(AnimationBinder::SetFloatValue(bound[4], 1.0f)) << "material 1 of a renderer with one";
    EXPECT_EQ(1, renderer.GetMaterialCount());
}

TEST_F(AnimatedRendererTest, BlendShapeCurvesBindTheMeshsChannelsAndWriteTheirWeights)
{
    SkinnedMeshRenderer& skin = AttachToChild<SkinnedMeshRenderer>();
    Mesh& mesh = MakeSmileAndBlinkMesh();

    EXPECT_EQ(static_cast<uint32_t>(kLegacyUnbound),
        Bind({ CurveID("child", 137, "blendShape.blink", nullptr, 0) })[0].GetKind())
        << "a renderer without a mesh has no channels";
    skin.SetMesh(&mesh);
    const std::vector<BoundCurveDeprecated> bound = Bind({ CurveID("child", 137, "blendShape.blink", nullptr, 0),
        CurveID("child", 137, "blendShape.frown", nullptr, 0) });
    EXPECT_EQ(static_cast<uint32_t>(kLegacyBindBlendShape), bound[0].GetKind());
    EXPECT_EQ(1u, bound[0].GetIndex());
    EXPECT_EQ(&skin, bound[0].targetObject);
    EXPECT_EQ(static_cast<uint32_t>(kLegacyUnbound), bound[1].GetKind());

    EXPECT_TRUE(AnimationBinder::SetFloatValue(bound[0], 40.0f));
    EXPECT_EQ(40.0f, skin.GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, skin.GetBlendShapeWeight(0));
}

// As the player starts: the animation module first, then the classes, whose initialisation
// registers the blend-shape binding; "blendShape.<name>" curves then bind through the generic
// binding to the channel of that name, and the class clean-up takes the binding back.
TEST_F(AnimatedRendererTest, BlendShapeCurvesBindThroughTheGenericBindingOnceTheClassIsInitialised)
{
    using namespace VeltoEngine::Animation;
    const bool ownsCache = GetGenericAnimationBindingCachePtr() == nullptr;
    if (ownsCache)
        InitializeGenericAnimationBindingCache();
    IAnimation* previous = GetIAnimation();
    KelvoraAnimation animation;
    SetIAnimation(&animation);
    SkinnedMeshRenderer::InitializeClass();

    SkinnedMeshRenderer& skin = AttachToChild<SkinnedMeshRenderer>();
    Mesh& mesh = MakeSmileAndBlinkMesh();

    GenericBinding binding;
    CreateGenericBinding("child", 137, 0, "blendShape.blink", false, binding);
    EXPECT_EQ(kBindBlendShape, binding.customType);
    Velto::Transform* target = FindTransformWithPathHash(*m_Root.transform, binding.path);
    ASSERT_EQ(m_Child.transform, target);
    BoundCurve curve;
    EXPECT_EQ(kBindingFailed, BindGeneric(binding, *target, curve)) << "a renderer without a mesh has no channels";
    skin.SetMesh(&mesh);
    ASSERT_EQ(kFloatValue, BindGeneric(binding, *target, curve));
    EXPECT_EQ(&skin, curve.targetObject);
    SetBoundCurveFloatValue(curve, 40.0f);
    EXPECT_EQ(40.0f, skin.GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, skin.GetBlendShapeWeight(0));
    EXPECT_EQ(40.0f, GetBoundCurveFloatValue(curve));

    GenericBinding unknown;
    CreateGenericBinding("child", 137, 0, "blendShape.frown", false, unknown);
    BoundCurve unbound;
    EXPECT_EQ(kBindingFailed, BindGeneric(unknown, *target, unbound)) << "no channel of that name";
    GenericBinding reference;
    CreateGenericBinding("child", 137, 0, "blendShape.blink", true, reference);
    EXPECT_NE(kBindBlendShape, reference.customType) << "weights are floats, never object references";

    // The editor's conversions between the weights' field paths and the curves' names.
    const IAnimationBinding* blendShapes = GetGenericAnimationBindingCache().GetCustomBinding(kBindBlendShape);
    ASSERT_NE(nullptr, blendShapes);
    EXPECT_STREQ("blendShape.blink",
        blendShapes->SerializedPropertyPathToCurveAttribute(skin, "m_BlendShapeWeights.Array.data[1]").c_str());
    EXPECT_STREQ(
        "", blendShapes->SerializedPropertyPathToCurveAttribute(skin, "m_BlendShapeWeights.Array.data[2]").c_str());
    EXPECT_STREQ("", blendShapes->SerializedPropertyPathToCurveAttribute(skin, "m_Materials.Array.data[0]").c_str());
    EXPECT_STREQ("m_BlendShapeWeights.Array.data[1]", blendShapes->CurveAttributeToSerializedPath(curve).c_str());

    SkinnedMeshRenderer::CleanupClass();
    EXPECT_EQ(nullptr, GetGenericAnimationBindingCache().GetCustomBinding(kBindBlendShape));
    CreateGenericBinding("child", 137, 0, "blendShape.blink", false, binding);
    EXPECT_NE(kBindBlendShape, binding.customType);
    SetIAnimation(previous);
    if (ownsCache)
        CleanupGenericAnimationBindingCache();
}
