#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

std::vector<LegacyAnimationTest::FiredEvent> LegacyAnimationTest::s_Fired;
std::function<void(AnimationEvent&, AnimationState&)> LegacyAnimationTest::s_OnEvent;

namespace
{
bool RecordLegacyEvent(
    AnimationEvent& event, Velto::Component&, AnimationState* state, AnimatorStateInfo*, AnimatorClipInfo*)
{
    LegacyAnimationTest::s_Fired.push_back(
        { event.functionName.c_str(), event.time, state != nullptr ? state->GetWrappedTime() : -1.0f });
    if (LegacyAnimationTest::s_OnEvent && state != nullptr)
        LegacyAnimationTest::s_OnEvent(event, *state);
    return true;
}
} // namespace

void LegacyAnimationTest::SetUp()
{
    PrepareSerialTestObjects();
    m_Nodes.reset(new SceneNodeFactory());
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, m_Time);
    m_Now = 0.0;
    m_Time->SetTime(0.0);
    m_OwnsManager = GetAnimationManagerPtr() == nullptr;
    if (m_OwnsManager)
        AnimationManager::InitializeClass();
    AnimationState::InitializeClass();
    SetAnimationEventDelivery(&RecordLegacyEvent);
    s_Fired.clear();
    s_OnEvent = nullptr;
}

void LegacyAnimationTest::TearDown()
{
    SetAnimationEventDelivery(nullptr);
    s_OnEvent = nullptr;
    for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
    {
        Velto::Component* component = *it;
        component->MainThreadCleanup();
        RemoveComponentFromGameObjectInternal(*component);
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
    m_Components.clear();
    for (AnimationClip* clip : m_Clips)
        DestroySingleObject(clip);
    m_Clips.clear();
    AnimationState::CleanupClass();
    if (m_OwnsManager)
        AnimationManager::CleanupClass();
    m_Nodes.reset();
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    SetIsWorldPlaying(m_WasPlaying);
}

TestSceneNode LegacyAnimationTest::MakeNode(const char* name, Velto::Transform* parent)
{
    TestSceneNode node = m_Nodes->Make(name, parent);
    node.gameObject->Activate();
    return node;
}

Animation& LegacyAnimationTest::AttachAnimation(TestSceneNode& node)
{
    Animation* animation = VELTO_NEW(Animation, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(animation);
    m_Components.push_back(animation);
    node.gameObject->AddComponentInternal(animation);
    return *animation;
}

AnimationClip& LegacyAnimationTest::MakeClip(const char* name, int wrapMode)
{
    AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
    clip->SetLegacy(true);
    clip->SetName(name);
    clip->SetWrapMode(wrapMode);
    clip->ClearCachedRange();
    m_Clips.push_back(clip);
    return *clip;
}

void LegacyAnimationTest::AddLinearX(AnimationClip& clip, const char* path, float from, float to, float length)
{
    AnimationCurveVec3 curve;
    const float slope = (to - from) / length;
    KeyframeTpl<Vector3f> first(0.0f, Vector3f(from, 0.0f, 0.0f));
    first.inSlope = first.outSlope = Vector3f(slope, 0.0f, 0.0f);
    KeyframeTpl<Vector3f> last(length, Vector3f(to, 0.0f, 0.0f));
    last.inSlope = last.outSlope = Vector3f(slope, 0.0f, 0.0f);
    curve.AddKey(first);
    curve.AddKey(last);
    clip.AddPositionCurve(curve, VeltoStr(path));
    clip.ClearCachedRange();
}

void LegacyAnimationTest::AddLinearFloat(
    AnimationClip& clip, const char* path, int classID, const char* attribute, float a, float b, float length)
{
    AnimationCurve curve;
    const float slope = (b - a) / length;
    Keyframe first(0.0f, a);
    first.inSlope = first.outSlope = slope;
    Keyframe last(length, b);
    last.inSlope = last.outSlope = slope;
    curve.AddKey(first);
    curve.AddKey(last);
    clip.AddFloatCurve(curve, VeltoStr(path), classID, VeltoStr(attribute));
    clip.ClearCachedRange();
}

void LegacyAnimationTest::AddEvent(AnimationClip& clip, float time, const char* function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    clip.AddRuntimeEvent(event);
    clip.ClearCachedRange();
}

void LegacyAnimationTest::SetNow(double time)
{
    m_Now = time;
    m_Time->SetTime(time);
}

void LegacyAnimationTest::Step(Animation& animation, double dt)
{
    SetNow(m_Now + dt);
    animation.UpdateAnimation(m_Now);
}
