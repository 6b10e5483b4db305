#include "Modules/Animation/Legacy/Animation.h"

#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

namespace
{
// An Animation's stored fields as version 2 kept them (only those the reader converts).
struct AnimationVersion2
{
    int version = 2;
    bool animateOnlyIfVisible = false;
    bool playFixedFrameRate = false;
    bool withCullingType = false;
    int cullingType = 0;
    const char* physicsName = "m_PlayFixedFrameRate";

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        int wrapMode = 2;
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(animateOnlyIfVisible, "m_AnimateOnlyIfVisible");
        bool playAutomatically = false;
        transfer.Transfer(playAutomatically, "m_PlayAutomatically");
        transfer.Transfer(playFixedFrameRate, physicsName);
        transfer.Align();
        if (withCullingType)
            transfer.Transfer(cullingType, "m_CullingType");
    }
};

void ReadStoredAnimation(AnimationVersion2& stored, Animation& animation)
{
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Animation", &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    animation.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

class AnimationTest : public LegacyAnimationTest
{
protected:
    // A root with a child "child", and an Animation on the root.
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        m_Root = MakeNode("root");
        m_Child = MakeNode("child", m_Root.transform);
        m_Animation = &AttachAnimation(m_Root);
    }
    // A clip moving the child from x 0 to 1 over length.
    AnimationClip& MoveChildClip(const char* name, int wrapMode = kWrapDefault, float length = 1.0f)
    {
        AnimationClip& clip = MakeClip(name, wrapMode);
        AddLinearX(clip, "child", 0.0f, 1.0f, length);
        return clip;
    }
    void UseClips(std::initializer_list<AnimationClip*> clips)
    {
        std::vector<PPtr<AnimationClip>> list;
        for (AnimationClip* clip : clips)
            list.push_back(PPtr<AnimationClip>(clip));
        m_Animation->SetClips(list);
    }
    float ChildX() const { return m_Child.transform->GetLocalPosition().x; }
    // Advances the clock and runs the manager's frame pass.
    void Frame(double dt)
    {
        SetNow(m_Now + dt);
        GetAnimationManager().Update();
    }

    TestSceneNode m_Root {};
    TestSceneNode m_Child {};
    Animation* m_Animation = nullptr;
};
} // namespace

TEST_F(AnimationTest, ADefaultClipPlaysAutomaticallyAndMovesTheChild)
{
    AnimationClip& clip = MoveChildClip("move");
    UseClips({ &clip });
    m_Animation->SetClip(PPtr<AnimationClip>(&clip));
    m_Animation->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_TRUE(m_Animation->IsPlaying());
    EXPECT_TRUE(m_Animation->GetManagerNode().IsInList());
    Frame(0.2);
    Frame(0.3);
    EXPECT_NEAR(0.5f, ChildX(), 1e-5f);
    EXPECT_EQ(std::vector<Velto::Transform*> { m_Child.transform }, m_Animation->GetAffectedTransforms());
    EXPECT_EQ(Velto::kPositionChanged, m_Animation->GetTransformChangeMask());
}

TEST_F(AnimationTest, AnimatePhysicsStepsInTheFixedListOnly)
{
    AnimationClip& clip = MoveChildClip("move");
    UseClips({ &clip });
    m_Animation->SetClip(PPtr<AnimationClip>(&clip));
    m_Animation->SetAnimatePhysics(true);
    m_Animation->AwakeFromLoad(kDidLoadFromDisk);
    AnimationManager& manager = GetAnimationManager();
    ASSERT_FALSE(manager.GetFixedList().empty());
    EXPECT_TRUE(manager.GetFrameList().empty());
    Frame(0.5);
    EXPECT_FLOAT_EQ(0.0f, ChildX()) << "the frame pass does not step it";
    manager.AnimationListManager<Animation>::Update(0.25, true);
    EXPECT_NEAR(0.25f, ChildX(), 1e-5f);

    m_Animation->SetAnimatePhysics(false);
    EXPECT_TRUE(manager.GetFixedList().empty());
    EXPECT_FALSE(manager.GetFrameList().empty());
}

TEST_F(AnimationTest, CulledByRenderersItWaitsAndCatchesUpWhenARendererShows)
{
    TestRenderer* renderer = VELTO_NEW(TestRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(renderer);
    m_Components.insert(m_Components.begin(), renderer);
    m_Child.gameObject->AddComponentInternal(renderer);

    AnimationClip& clip = MoveChildClip("move", kWrapDefault, 2.0f);
    UseClips({ &clip });
    m_Animation->SetClip(PPtr<AnimationClip>(&clip));
    m_Animation->SetCullingType(3);
    EXPECT_EQ(Animation::kCulling_BasedOnRenderers, m_Animation->GetCullingType());
    m_Animation->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(std::vector<Object*> { renderer }, m_Animation->GetContainedRenderers());
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    Frame(0.5);
    EXPECT_FLOAT_EQ(0.0f, ChildX());

    SetNow(1.0);
    renderer->RendererBecameVisible();
    renderer->InvokeEvent(kRendererBecameVisible);
    EXPECT_TRUE(m_Animation->GetManagerNode().IsInList());
    EXPECT_NEAR(0.5f, ChildX(), 1e-5f) << "updated at once by the whole time that passed";

    renderer->RendererBecameInvisible();
    renderer->InvokeEvent(kRendererBecameInvisible);
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());
    m_Animation->SetCullingType(0);
    EXPECT_TRUE(m_Animation->GetManagerNode().IsInList()) << "always animating puts it back at once";
    EXPECT_TRUE(m_Animation->GetContainedRenderers().empty());
}

TEST_F(AnimationTest, AMeshRenderersVisibilityAndDestructionReachTheCulledComponent)
{
    MeshRenderer* renderer = VELTO_NEW(MeshRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(renderer);
    m_Child.gameObject->AddComponentInternal(renderer);
    AnimationClip& clip = MoveChildClip("move", kWrapDefault, 2.0f);
    UseClips({ &clip });
    m_Animation->SetClip(PPtr<AnimationClip>(&clip));
    m_Animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
    m_Animation->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_EQ(std::vector<Object*> { renderer }, m_Animation->GetContainedRenderers());
    Frame(0.5);
    EXPECT_FLOAT_EQ(0.0f, ChildX());

    // The renderer's own visibility calls send the events; the test sends nothing itself.
    SetNow(1.0);
    renderer->RendererBecameVisible();
    EXPECT_TRUE(m_Animation->IsVisible());
    EXPECT_NEAR(0.5f, ChildX(), 1e-5f) << "updated at once by the time that passed";
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(m_Animation->IsVisible());
    EXPECT_FALSE(m_Animation->GetManagerNode().IsInList());

    renderer->RendererBecameVisible();
    RemoveComponentFromGameObjectInternal(*renderer);
    DestroySingleObject(renderer);
    EXPECT_TRUE(m_Animation->GetContainedRenderers().empty()) << "the destroyed renderer is forgotten";
    EXPECT_FALSE(m_Animation->IsVisible()) << "no renderer is left to show it";
}

TEST_F(AnimationTest, StoredVersionTwoDataConvertsCullingAndPhysics)
{
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    struct Row
    {
        bool onlyIfVisible;
        bool withCullingType;
        int storedCulling;
        int expectedCulling;
    };
    const Row rows[] = { { true, false, 0, 1 }, { false, false, 0, 0 }, { false, true, 2, 1 }, { true, true, 3, 1 },
        { true, true, 0, 0 } };
    for (const Row& row : rows)
    {
        AnimationVersion2 stored;
        stored.animateOnlyIfVisible = row.onlyIfVisible;
        stored.withCullingType = row.withCullingType;
        stored.cullingType = row.storedCulling;
        stored.playFixedFrameRate = true;
        Animation& animation = AttachAnimation(m_Child);
        ReadStoredAnimation(stored, animation);
        EXPECT_EQ(row.expectedCulling, animation.GetCullingType())
            << row.onlyIfVisible << " " << row.withCullingType << " " << row.storedCulling;
        EXPECT_TRUE(animation.GetAnimatePhysics());
        EXPECT_EQ(2, animation.GetWrapMode());
    }
}

TEST_F(AnimationTest, PlayingUnknownNamesAndStatesOfOthersIsLogged)
{
    AnimationClip& clip = MoveChildClip("move");
    UseClips({ &clip });
    ConsoleCapture console;
    EXPECT_TRUE(m_Animation->Play(VeltoStr("missing"), 0));
    EXPECT_TRUE(console.Contains("The animation state missing could not be played because it couldn't be found!\n"
                                 "Please attach an animation clip with the name 'missing' or call this function only "
                                 "for existing animations."))
        << console.Get();

    Animation& other = AttachAnimation(m_Child);
    other.SetClips({ PPtr<AnimationClip>(&clip) });
    AnimationState* foreign = other.GetState(VeltoStr("move"));
    ASSERT_NE(nullptr, foreign);
    ASSERT_NE(nullptr, m_Animation->GetState(VeltoStr("move")));
    m_Animation->Play(*m_Animation->GetState(VeltoStr("move")), 0);
    console.Clear();
    m_Animation->CrossFade(*foreign, 0.0f, 0, true);
    EXPECT_TRUE(console.Contains("The animation state move could not be played because it is not attached to the "
                                 "animation component!"));
    EXPECT_TRUE(m_Animation->IsPlaying(VeltoStr("move"))) << "nothing else changes";

    AnimationClip& notLegacy = MakeClip("modern");
    notLegacy.SetLegacy(false);
    console.Clear();
    m_Animation->AddClip(notLegacy);
    EXPECT_TRUE(console.Contains("The AnimationClip 'modern' used by the Animation component 'root' must be marked as "
                                 "Legacy."))
        << console.Get();

    m_Animation->SetClip(PPtr<AnimationClip>(&notLegacy));
    console.Clear();
    EXPECT_FALSE(m_Animation->Play(0));
    EXPECT_TRUE(console.Contains("Default clip could not be found in attached animations list."));
}

TEST_F(AnimationTest, CrossFadeStopsTheLayerOrEverything)
{
    AnimationClip& a = MoveChildClip("a", kWrapLoop);
    AnimationClip& b = MoveChildClip("b", kWrapLoop);
    AnimationClip& c = MoveChildClip("c", kWrapLoop);
    UseClips({ &a, &b, &c });
    AnimationState& stateA = *m_Animation->GetState(VeltoStr("a"));
    AnimationState& stateB = *m_Animation->GetState(VeltoStr("b"));
    AnimationState& stateC = *m_Animation->GetState(VeltoStr("c"));
    stateC.SetLayer(1);
    m_Animation->Play(VeltoStr("a"), 0);
    m_Animation->Play(VeltoStr("c"), 0);
    m_Animation->CrossFade(stateB, 0.001f, 0, true);
    EXPECT_FALSE(stateA.GetEnabled());
    EXPECT_FLOAT_EQ(0.0f, stateA.GetWeight());
    EXPECT_TRUE(stateB.GetEnabled());
    EXPECT_FLOAT_EQ(1.0f, stateB.GetWeight());
    EXPECT_TRUE(stateC.GetEnabled()) << "another layer is left alone";

    m_Animation->CrossFade(stateA, 0.5f, Animation::kStopAll, true);
    EXPECT_TRUE(stateB.IsFading());
    EXPECT_TRUE(stateC.IsFading());
    EXPECT_FLOAT_EQ(2.0f, stateA.GetWeightDelta());
    EXPECT_TRUE(m_Animation->IsPlayingLayer(1));
}

TEST_F(AnimationTest, QueuedClonesWaitBehindLoopsAndAreDeletedAfterTheyStop)
{
    AnimationClip& loop = MoveChildClip("loop", kWrapLoop);
    AnimationClip& once = MoveChildClip("once", kWrapOnce);
    UseClips({ &loop, &once });
    m_Animation->Play(VeltoStr("loop"), 0);
    AnimationState* first = m_Animation->QueueCrossFade(VeltoStr("once"), 0.0f, 0, 0);
    AnimationState* second = m_Animation->QueueCrossFade(VeltoStr("once"), 0.0f, 0, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(VeltoStr("once - Queued Clone"), first->GetName());
    EXPECT_EQ(VeltoStr("once"), first->GetParentName());
    EXPECT_EQ(2u, m_Animation->GetQueue().size());
    for (int i = 0; i < 10; ++i)
        Step(*m_Animation, 0.5);
    EXPECT_FALSE(first->GetEnabled());
    EXPECT_FALSE(second->GetEnabled());
    EXPECT_EQ(2u, m_Animation->GetQueue().size()) << "never while a loop plays in the layer";

    m_Animation->Stop(VeltoStr("loop"));
    Step(*m_Animation, 0.1);
    EXPECT_TRUE(first->GetEnabled());
    EXPECT_TRUE(m_Animation->IsPlaying(VeltoStr("once")));
    EXPECT_EQ(1u, m_Animation->GetQueue().size());
    const int statesWithClones = m_Animation->GetStateCount();
    Step(*m_Animation, 1.2);
    // The first clone stops and is deleted in that update, and the second starts.
    Step(*m_Animation, 0.1);
    EXPECT_EQ(statesWithClones - 1, m_Animation->GetStateCount());
    EXPECT_TRUE(second->GetEnabled());
}

TEST_F(AnimationTest, QueueModePlayNowCrossFadesToANewClone)
{
    AnimationClip& once = MoveChildClip("once", kWrapOnce);
    UseClips({ &once });
    AnimationState* clone = m_Animation->QueueCrossFade(VeltoStr("once"), 0.0f, 1, 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_TRUE(m_Animation->GetQueue().empty());
    EXPECT_EQ(2, m_Animation->GetStateCount());
    Step(*m_Animation, 1.5);
    Step(*m_Animation, 0.1);
    EXPECT_EQ(1, m_Animation->GetStateCount());
}

TEST_F(AnimationTest, RemovingAClipRemovesItsClonesAndTheirQueueEntries)
{
    AnimationClip& loop = MoveChildClip("loop", kWrapLoop);
    AnimationClip& once = MoveChildClip("once", kWrapOnce);
    UseClips({ &loop, &once });
    m_Animation->Play(VeltoStr("loop"), 0);
    m_Animation->QueueCrossFade(VeltoStr("once"), 0.0f, 0, 0);
    EXPECT_EQ(3, m_Animation->GetStateCount());
    m_Animation->RemoveClip(once);
    EXPECT_EQ(1, m_Animation->GetStateCount());
    EXPECT_TRUE(m_Animation->GetQueue().empty());
    EXPECT_EQ(1, m_Animation->GetClipCount());
    m_Animation->Stop();
    Step(*m_Animation, 0.1);
}

TEST_F(AnimationTest, AddClipReplacesCopiesAndCuts)
{
    AnimationClip& clip = MoveChildClip("walk", kWrapLoop, 2.0f);
    UseClips({ &clip });
    ASSERT_EQ(1, m_Animation->GetStateCount());
    m_Animation->AddClip(clip);
    EXPECT_EQ(1, m_Animation->GetClipCount());
    EXPECT_EQ(&clip, m_Animation->GetStateAtIndex(0)->GetClip()) << "its own name and no bounds: no copy";

    m_Animation->AddClip(clip, VeltoStr("run"));
    ASSERT_EQ(2, m_Animation->GetStateCount());
    AnimationClip* copy = m_Animation->GetStateAtIndex(1)->GetClip();
    EXPECT_NE(&clip, copy);
    EXPECT_STREQ("run", copy->GetName());
    m_Clips.push_back(copy);

    m_Animation->AddClip(clip, VeltoStr("run"), 0, 60, false);
    ASSERT_EQ(2, m_Animation->GetStateCount());
    AnimationClip* cut = m_Animation->GetStateAtIndex(1)->GetClip();
    m_Clips.push_back(cut);
    EXPECT_NEAR(1.0f, cut->GetRange().second, 1e-4f) << "60 frames at 60 per second";
    EXPECT_EQ(2, m_Animation->GetClipCount());
}

TEST_F(AnimationTest, SyncedLayersRunAtACommonNormalisedTime)
{
    AnimationClip& shortClip = MoveChildClip("short", kWrapLoop, 1.0f);
    AnimationClip& longClip = MoveChildClip("long", kWrapLoop, 2.0f);
    UseClips({ &shortClip, &longClip });
    AnimationState& a = *m_Animation->GetState(VeltoStr("short"));
    AnimationState& b = *m_Animation->GetState(VeltoStr("long"));
    for (AnimationState* state : { &a, &b })
    {
        state->SetEnabled(true);
        state->SetWeight(0.5f);
        state->SetTime(0.5);
    }
    m_Animation->SyncLayer(0);
    m_Animation->SyncLayer(0);
    EXPECT_EQ(std::vector<int> { 0 }, m_Animation->GetSyncedLayers());
    m_Animation->SyncLayerTime(0);
    EXPECT_NEAR(0.375, a.GetTime(), 1e-6);
    EXPECT_NEAR(0.75, b.GetTime(), 1e-6);
    EXPECT_NEAR(0.75f, a.GetSyncedSpeed(), 1e-6f);
    EXPECT_NEAR(1.5f, b.GetSyncedSpeed(), 1e-6f);
}

TEST_F(AnimationTest, TheNetworkProviderReadsAndWritesStatesByIndex)
{
    AnimationClip& a = MoveChildClip("a", kWrapLoop);
    AnimationClip& b = MoveChildClip("b", kWrapLoop);
    UseClips({ &a, &b });
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(2, provider->GetNetworkAnimationStateCount(*m_Animation)) << "states are built on demand";

    SetNow(3.0);
    const AnimationStateForNetwork in[2] = { { true, 0.25f, 0.5f }, { false, 0.0f, 0.0f } };
    provider->SetNetworkAnimationState(*m_Animation, in, 2);
    AnimationState& state = *m_Animation->GetStateAtIndex(0);
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.25f, state.GetWeight());
    EXPECT_DOUBLE_EQ(3.0, state.GetLastGlobalTime()) << "turning it on does not make it jump";

    AnimationStateForNetwork out[2] = {};
    provider->GetNetworkAnimationState(*m_Animation, out, 2);
    EXPECT_TRUE(out[0].enabled);
    EXPECT_FLOAT_EQ(0.25f, out[0].weight);
    EXPECT_FLOAT_EQ(0.5f, out[0].time);
    EXPECT_FALSE(out[1].enabled);
}

TEST_F(AnimationTest, ACurveDeactivatingItsOwnGameObjectDropsTheBindingOnlyAfterThePass)
{
    AnimationClip& clip = MakeClip("off", kWrapLoop);
    AddLinearFloat(clip, "", 1, "m_IsActive", 0.0f, 0.0f, 1.0f);
    AddLinearX(clip, "child", 0.0f, 1.0f, 1.0f);
    UseClips({ &clip });
    m_Animation->Play(VeltoStr("off"), 0);
    m_Animation->Sample();
    EXPECT_FALSE(m_Root.gameObject->IsSelfActive());
    EXPECT_FALSE(m_Animation->IsPlaying()) << "deactivation stops the states";
    EXPECT_TRUE(m_Animation->GetBoundCurves().empty()) << "and drops the binding once the pass is over";
    EXPECT_NE(0, m_Animation->GetDirtyMask() & Animation::kRebuildCurves);
}

TEST_F(AnimationTest, TheMainThreadHalfOfADestructionLetsGoOfItsClipsAndRenderers)
{
    // A batch deletion runs the destructor on its own thread while the main thread cleans up the
    // rest of the batch, the clip among them: nothing the destructor does may reach the clip.
    MeshRenderer* renderer = VELTO_NEW(MeshRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(renderer);
    m_Child.gameObject->AddComponentInternal(renderer);
    AnimationClip& clip = MoveChildClip("move");
    UseClips({ &clip });
    m_Animation->SetClip(PPtr<AnimationClip>(&clip));
    m_Animation->SetCullingType(Animation::kCulling_BasedOnRenderers);
    m_Animation->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_FALSE(clip.GetAnimationStateList().empty());
    ASSERT_FALSE(m_Animation->GetContainedRenderers().empty());

    m_Animation->MainThreadCleanup();
    EXPECT_TRUE(clip.GetAnimationStateList().empty());
    EXPECT_TRUE(m_Animation->GetContainedRenderers().empty());
    EXPECT_EQ(0, m_Animation->GetActiveStateCount());

    RemoveComponentFromGameObjectInternal(*renderer);
    DestroySingleObject(renderer);
}
