#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/RendererAnimationBinding.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Modules/Animation/Animator/AnimatorSceneTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The Animator scene with mesh renderers in the renderer scene, whose visibility the test turns
// through the renderers' own calls: the events reach the Animator as they do from culling.
class AnimatorCullingTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        while (!m_Renderers.empty())
            DestroyRenderer(*m_Renderers.back());
        AnimatorSceneTest::TearDown();
    }

    MeshRenderer& AddRenderer(TestSceneNode& node)
    {
        MeshRenderer* renderer = VELTO_NEW(MeshRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(renderer);
        m_Renderers.push_back(renderer);
        node.gameObject->AddComponentInternal(renderer);
        renderer->AddToScene();
        EXPECT_TRUE(renderer->IsInScene());
        return *renderer;
    }
    void DestroyRenderer(MeshRenderer& renderer)
    {
        m_Renderers.erase(std::remove(m_Renderers.begin(), m_Renderers.end(), &renderer), m_Renderers.end());
        RemoveComponentFromGameObjectInternal(renderer);
        DestroySingleObject(&renderer);
    }
    // The mover's x the forward pass evaluated last, whether or not it was written.
    static float EvaluatedX(const Animator& animator)
    {
        const kelvora::ValueArray& values = *animator.GetAvatarDataSet().m_AvatarOutput->m_DynamicValuesOutput;
        return AvatarVector3(values.m_PositionValues.Get()[0]).x;
    }

    RendererSceneTestScope m_Scene;
    std::vector<MeshRenderer*> m_Renderers;
};

// While its renderer is hidden, each mode skips what it says; shown again, the Animator is brought
// up to date at once, before the next frame.
TEST_F(AnimatorCullingTest, EachModeSkipsItsWorkWhileHiddenAndCatchesUpWhenShown)
{
    struct Row
    {
        Animator::CullingMode mode;
        bool writesWhileHidden;
        bool evaluatesWhileHidden;
    };
    const Row rows[] = {
        { Animator::kCullingNone, true, true },
        { Animator::kCullingSkipWrites, false, true },
        { Animator::kCullingSkipAll, false, false },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        TestSceneNode root = Node("Root");
        TestSceneNode mover = Node("Mover", root.transform);
        MeshRenderer& renderer = AddRenderer(mover);
        Animator& animator = AttachAnimator(root, &MoveController("Mover"));
        animator.SetCullingMode(row.mode);
        ASSERT_TRUE(animator.IsInitialized());
        const bool culls = row.mode != Animator::kCullingNone;
        EXPECT_EQ(culls ? 1u : 0u, animator.GetContainedRenderers().size());
        EXPECT_EQ(!culls, animator.AreRenderersVisible()) << "a hidden renderer keeps a culling Animator unseen";

        renderer.RendererBecameVisible();
        EXPECT_TRUE(animator.AreRenderersVisible());
        for (int frame = 0; frame < 3; ++frame)
            Frame(0.1);
        ASSERT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f);

        renderer.RendererBecameInvisible();
        EXPECT_EQ(!culls, animator.AreRenderersVisible());
        const float writtenX = mover.transform->GetLocalPosition().x;
        const float evaluatedX = EvaluatedX(animator);
        for (int frame = 0; frame < 3; ++frame)
            Frame(0.1);
        ASSERT_GT(ExpectedX(animator), writtenX + 0.25f) << "the state machine keeps running";
        EXPECT_NEAR(
            row.writesWhileHidden ? ExpectedX(animator) : writtenX, mover.transform->GetLocalPosition().x, 1e-4f);
        EXPECT_NEAR(row.evaluatesWhileHidden ? ExpectedX(animator) : evaluatedX, EvaluatedX(animator), 1e-4f);

        // Shown within a running frame: written at once with the time that frame brings.
        renderer.RendererBecameVisible();
        EXPECT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f);
        Frame(0.1);
        EXPECT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f);
    }
}

TEST_F(AnimatorCullingTest, ADestroyedRendererIsForgottenAndTheOthersDecide)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    MeshRenderer& own = AddRenderer(root);
    MeshRenderer& child = AddRenderer(mover);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    animator.SetCullingMode(Animator::kCullingSkipAll);
    ASSERT_EQ(2u, animator.GetContainedRenderers().size()) << "its own renderer and its child's, depth first";
    EXPECT_EQ(own.GetInstanceID(), animator.GetContainedRenderers()[0].GetInstanceID());

    own.RendererBecameVisible();
    child.RendererBecameVisible();
    own.RendererBecameInvisible();
    EXPECT_TRUE(animator.AreRenderersVisible()) << "the child's renderer is still seen";
    own.RendererBecameVisible();
    child.RendererBecameInvisible();
    EXPECT_TRUE(animator.AreRenderersVisible());

    DestroyRenderer(own);
    ASSERT_EQ(1u, animator.GetContainedRenderers().size());
    EXPECT_EQ(child.GetInstanceID(), animator.GetContainedRenderers()[0].GetInstanceID());
    EXPECT_FALSE(animator.AreRenderersVisible()) << "the one left is hidden";

    // A renderer leaving the scene hides it too.
    child.RendererBecameVisible();
    EXPECT_TRUE(animator.AreRenderersVisible());
    child.SetEnabled(false);
    EXPECT_FALSE(child.IsInScene());
    EXPECT_FALSE(animator.AreRenderersVisible());
}

TEST_F(AnimatorCullingTest, WithoutRenderersACullingAnimatorIsUnseenAndADestroyedAnimatorHearsNothing)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    animator.SetCullingMode(Animator::kCullingSkipWrites);
    EXPECT_TRUE(animator.GetContainedRenderers().empty());
    EXPECT_FALSE(animator.AreRenderersVisible());
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_EQ(0.0f, mover.transform->GetLocalPosition().x) << "never seen, never written";
    EXPECT_GT(EvaluatedX(animator), 0.0f) << "but still evaluated";
    animator.SetCullingMode(Animator::kCullingNone);
    EXPECT_TRUE(animator.AreRenderersVisible());

    // The renderer outlives the Animator: its events must not reach the freed component.
    MeshRenderer& renderer = AddRenderer(mover);
    animator.SetCullingMode(Animator::kCullingSkipAll);
    ASSERT_TRUE(renderer.HasEvent(&Animator::AnimatorVisibilityCallback, &animator));
    m_Animators.erase(std::remove(m_Animators.begin(), m_Animators.end(), &animator), m_Animators.end());
    const Animator* gone = &animator;
    DestroySingleObject(&animator);
    EXPECT_FALSE(renderer.HasEvent(&Animator::AnimatorVisibilityCallback, const_cast<Animator*>(gone)));
    renderer.RendererBecameVisible();
    renderer.RendererBecameInvisible();
}

TEST_F(AnimatorCullingTest, DeactivationLetsGoOfTheRenderers)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    MeshRenderer& renderer = AddRenderer(mover);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    animator.SetCullingMode(Animator::kCullingSkipAll);
    ASSERT_TRUE(renderer.HasEvent(&Animator::AnimatorVisibilityCallback, &animator));
    root.gameObject->Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(animator.GetContainedRenderers().empty());
    EXPECT_FALSE(renderer.HasEvent(&Animator::AnimatorVisibilityCallback, &animator));
    root.gameObject->Activate();
    EXPECT_TRUE(animator.IsInitialized()) << "activation binds it again";
    EXPECT_TRUE(renderer.HasEvent(&Animator::AnimatorVisibilityCallback, &animator));
}

namespace
{
// The renderers' material property binding in the binding cache while it lives (the test program
// does not start the module that registers it). The binding object outlives every test, as the
// cache may keep it.
class ScopedMaterialPropertyBinding
{
public:
    ScopedMaterialPropertyBinding()
        : m_OwnsCache(VeltoEngine::Animation::GetGenericAnimationBindingCachePtr() == nullptr)
    {
        VeltoEngine::Animation::InitializeGenericAnimationBindingCache();
        VeltoEngine::Animation::GenericAnimationBindingCache& cache
            = VeltoEngine::Animation::GetGenericAnimationBindingCache();
        m_Previous = cache.GetCustomBinding(VeltoEngine::Animation::kBindMaterialProperty);
        static RendererMaterialAnimationBinding s_Binding;
        cache.RegisterIAnimationBinding(kClassIDRenderer, VeltoEngine::Animation::kBindMaterialProperty, &s_Binding);
    }
    ~ScopedMaterialPropertyBinding()
    {
        if (m_OwnsCache)
            VeltoEngine::Animation::CleanupGenericAnimationBindingCache();
        else if (m_Previous != nullptr)
            VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
                kClassIDRenderer, VeltoEngine::Animation::kBindMaterialProperty, m_Previous);
    }
    ScopedMaterialPropertyBinding(const ScopedMaterialPropertyBinding&) = delete;
    ScopedMaterialPropertyBinding& operator=(const ScopedMaterialPropertyBinding&) = delete;

private:
    bool m_OwnsCache;
    IAnimationBinding* m_Previous = nullptr;
};
} // namespace

// A clip animating a renderer's material property writes the renderer's own property overrides;
// when the Animator is deactivated they are cleared, so the renderer shows its material again.
TEST_F(AnimatorCullingTest, MaterialCurvesListTheirRendererOnceAndDeactivationClearsItsOverrides)
{
    ScopedMaterialPropertyBinding materials;
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    MeshRenderer& renderer = AddRenderer(mover);
    VeltoEngine::Animation::GenericBinding binding;
    VeltoEngine::Animation::CreateGenericBinding("Mover", kClassIDRenderer, 0, "material._Glow", false, binding);
    ASSERT_EQ(VeltoEngine::Animation::kBindMaterialProperty, binding.customType);
    AnimationClip& clip = Asset<AnimationClip>();
    AnimatorFixtures::FillFloatClip(clip, binding, 0.0f, 2.0f);
    AnimatorController& controller = Asset<AnimatorController>();
    AnimatorFixtures::FillOneStateController(controller, &clip);
    Animator& animator = AttachAnimator(root, &controller);
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_EQ(1u, animator.GetAnimatedRenderers().size());
    EXPECT_EQ(renderer.GetInstanceID(), animator.GetAnimatedRenderers()[0].GetInstanceID());

    // Binding again, as a changed controller makes it, lists the renderer once still.
    animator.ClearObject();
    ASSERT_TRUE(animator.Prepare());
    EXPECT_EQ(1u, animator.GetAnimatedRenderers().size());

    Frame(0.25);
    ASSERT_NE(nullptr, renderer.GetCustomProperties()) << "the curve wrote the renderer's overrides";
    root.gameObject->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    EXPECT_TRUE(animator.GetAnimatedRenderers().empty());
}
