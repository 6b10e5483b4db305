#pragma once

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// An Animator on "Root" whose controller plays a clip moving the child "Mover" one unit along x in
// one second, in a playing world driven frame by frame through the director's stages.
class AnimatorSceneTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        InitializeSceneTestEnvironment();
        PrepareSerialTestObjects();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_Nodes.reset(new SceneNodeFactory());
    }
    void TearDown() override
    {
        for (Animator* animator : m_Animators)
            DestroySingleObject(animator);
        m_Nodes.reset();
        for (Object* asset : m_Assets)
            DestroySingleObject(asset);
        SetIsWorldPlaying(m_WasPlaying);
        DirectorTest::TearDown();
    }

    TestSceneNode Node(const char* name, Velto::Transform* parent = nullptr)
    {
        TestSceneNode node = m_Nodes->Make(name, parent);
        node.gameObject->Activate();
        return node;
    }
    template<class T>
    T& Asset()
    {
        T* asset = MakeSerialTestObject<T>();
        m_Assets.push_back(asset);
        return *asset;
    }
    AnimatorController& MoveController(const char* path, int layers = 1, bool motionCurves = false)
    {
        AnimationClip& clip = Asset<AnimationClip>();
        AnimatorFixtures::FillMoveClip(clip, path, 1.0f, 1.0f, false, motionCurves);
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip, layers);
        return controller;
    }
    // An Animator with its controller set before it joins the node.
    Animator& AttachAnimator(TestSceneNode& node, RuntimeAnimatorController* controller,
        Animator::UpdateMode mode = Animator::kUpdateModeNormal)
    {
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Animators.push_back(animator);
        animator->SetUpdateMode(mode);
        animator->SetRuntimeAnimatorController(controller);
        // Adding it to its active game object awakes it, which binds it.
        node.gameObject->AddComponentInternal(animator);
        return *animator;
    }
    // The clip's x at the state's current time (the clip clamps after its one second).
    static float ExpectedX(Animator& animator)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetControllerPlayable()->GetAnimatorStateInfo(0, kCurrentState, info));
        return std::min(info.m_NormalizedTime, 1.0f);
    }
    // A frame of the player loop's director work up to the forward pass's stage.
    void FrameUpToForwardPass(double seconds)
    {
        g_ScriptedNow += seconds;
        m_Time->Update();
        CallSlot(kPlayerLoopDirectorAdvanceTime);
        while (m_Time->StepFixedTime())
        {
            CallSlot(kPlayerLoopDirectorFixedAdvanceTime);
            CallSlot(kPlayerLoopDirectorStage0);
            CallSlot(kPlayerLoopDirectorStage1);
        }
        CallSlot(kPlayerLoopDirectorStage2);
        CallSlot(kPlayerLoopDirectorStage3);
    }

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Animator*> m_Animators;
    std::vector<Object*> m_Assets;
    bool m_WasPlaying = false;
};
