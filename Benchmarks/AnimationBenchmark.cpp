// The humanoid solvers beside the skeleton's own whole-pose conversion, and the vector whole-pose
// conversion beside a scalar loop of the same compositions, each printed as a ratio and as that
// ratio over its bound. A humanoid frame (retarget, full-body IK with four goals and look-at, twist
// solve) makes many passes over the pose: its bound is 60 conversions. The vector path must not be
// slower than the scalar one: bound 1. A 300-curve streamed clip played forward at 60 frames per
// second costs at most 1.5 times the same curves' own evaluation; sampling a dense frame at most 4
// copies of one frame. The legacy component: 1,000 updates of four blended states over 60 transforms
// cost at most 8 times writing the values they sample straight to the transforms, and the generic
// blend at most twice the optimised one. An eight-clip mixer over 100 bound transforms costs at most
// 1.5 times evaluating the eight clips alone; preparing and processing 1,000 director graphs at most
// 10 times a plain loop calling the same nodes. Three layers of 20-state machines, each state a
// freeform tree, cost at most 5 times evaluating that tree alone for as many frames. The skin
// matrices of 60 bones of an optimised hierarchy cost at most twice a plain 4x4 multiply loop over
// the same root inverse, poses and bind poses.
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"
#include "Modules/Animation/Animator/PlayableInputPorts.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Modules/Animation/Humanoid/FullBodyIK.h"
#include "Modules/Animation/Humanoid/Retarget.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/Clip.h"
#include "Modules/Animation/Runtime/ClipBuilder.h"
#include "Modules/Animation/Runtime/ClipValues.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Meshes/Skinning/CalculateSkinMatricesTask.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using kelvora::human::HumanPose;
using kelvora::skeleton::SkeletonPose;

kelvora::memory::KelvoraAllocator& BenchmarkAllocator()
{
    static kelvora::memory::KelvoraAllocator s_Allocator(kMemAnimation);
    return s_Allocator;
}

HumanoidTPose& BenchmarkBody()
{
    static HumanoidTPose* s_Body = new HumanoidTPose(BenchmarkAllocator());
    return *s_Body;
}

SkeletonPose* NewBenchmarkPose()
{
    return kelvora::skeleton::CreateSkeletonPose<math::trsX>(BenchmarkBody().skeleton, BenchmarkAllocator());
}

// Muscles, four reachable goals and a look-at target.
HumanPose* NewBenchmarkHumanPose()
{
    HumanPose* pose = BenchmarkAllocator().Construct<HumanPose>(8);
    pose->m_RootX.t = math::_float4(0.0f, 0.55f, 0.0f, 0.0f);
    for (int i = 0; i < kelvora::human::kLastDoF; ++i)
        pose->m_DoFArray[i] = 0.3f * std::sin(float(i));
    const math::_float4 goals[kelvora::human::kLastGoal] = { math::_float4(-0.15f, 0.2f, 0.2f, 0),
        math::_float4(0.2f, 0.15f, -0.1f, 0), math::_float4(-0.4f, 1.1f, 0.3f, 0), math::_float4(0.3f, 1.5f, 0.2f, 0) };
    for (int goal = 0; goal < kelvora::human::kLastGoal; ++goal)
    {
        pose->m_GoalArray[goal].m_X.t = goals[goal];
        pose->m_GoalArray[goal].m_X.q = math::normalize(math::_float4(0.1f * float(goal), 0.2f, 0.0f, 1.0f));
        pose->m_GoalArray[goal].m_WeightT = 1.0f;
        pose->m_GoalArray[goal].m_WeightR = 0.5f;
    }
    pose->m_LookAtPosition = math::_float4(0.5f, 1.6f, 1.0f, 0.0f);
    pose->m_LookAtWeight = math::_float4(0.5f, 0.3f, 0.8f, 1.0f);
    return pose;
}

void BM_HumanoidFrame(benchmark::State& state)
{
    HumanoidTPose& body = BenchmarkBody();
    HumanPose* pose = NewBenchmarkHumanPose();
    HumanPose* placed = BenchmarkAllocator().Construct<HumanPose>(8);
    SkeletonPose* local = NewBenchmarkPose();
    SkeletonPose* global = NewBenchmarkPose();
    SkeletonPose* scratch = NewBenchmarkPose();
    for (auto _ : state)
    {
        kelvora::human::RetargetTo(body.human, pose, nullptr, math::trsX(), placed, local, global);
        kelvora::skeleton::SkeletonPoseComputeGlobal(body.skeleton, local, global);
        kelvora::human::FullBodySolve(body.human, placed, local, global, scratch);
        kelvora::human::TwistSolve(body.human, local, global);
        benchmark::DoNotOptimize(local->m_X[3]);
        benchmark::ClobberMemory();
    }
}

void BM_SkeletonPoseComputeGlobal(benchmark::State& state)
{
    HumanoidTPose& body = BenchmarkBody();
    SkeletonPose* global = NewBenchmarkPose();
    for (auto _ : state)
    {
        kelvora::skeleton::SkeletonPoseComputeGlobal(body.skeleton, body.localPose, global);
        benchmark::DoNotOptimize(global->m_X[3]);
        benchmark::ClobberMemory();
    }
}

const int kBenchmarkPoseCount = 1000;

// Every pose a little different, so the loop cannot fold them.
std::vector<SkeletonPose*>& BenchmarkLocalPoses()
{
    static std::vector<SkeletonPose*> s_Poses;
    if (s_Poses.empty())
        for (int i = 0; i < kBenchmarkPoseCount; ++i)
        {
            SkeletonPose* pose = NewBenchmarkPose();
            kelvora::skeleton::SkeletonPoseCopy(BenchmarkBody().localPose, pose);
            for (uint32_t n = 1; n < pose->m_Count; ++n)
                pose->m_X[n].q = math::normalize(math::_float4(0.01f * float(i % 7), 0.02f * float(n % 5), 0.0f, 1.0f));
            s_Poses.push_back(pose);
        }
    return s_Poses;
}

void BM_WholePoseVector(benchmark::State& state)
{
    const kelvora::skeleton::Skeleton* skeleton = BenchmarkBody().skeleton;
    std::vector<SkeletonPose*>& poses = BenchmarkLocalPoses();
    SkeletonPose* global = NewBenchmarkPose();
    for (auto _ : state)
    {
        for (SkeletonPose* local : poses)
            kelvora::skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);
        benchmark::DoNotOptimize(global->m_X[5]);
        benchmark::ClobberMemory();
    }
}

// The same compositions on plain floats: t = pt + rotate(pq, ps * lt), q = normalise(pq * lq),
// s = ps * ls.
struct ScalarTransform
{
    float t[4], q[4], s[4];
};

void ScalarCompose(const ScalarTransform& p, const ScalarTransform& l, ScalarTransform& out)
{
    const float v[3] = { p.s[0] * l.t[0], p.s[1] * l.t[1], p.s[2] * l.t[2] };
    const float* q = p.q;
    const float u[3] = { 2.0f * (q[1] * v[2] - q[2] * v[1]), 2.0f * (q[2] * v[0] - q[0] * v[2]),
        2.0f * (q[0] * v[1] - q[1] * v[0]) };
    out.t[0] = p.t[0] + v[0] + q[3] * u[0] + (q[1] * u[2] - q[2] * u[1]);
    out.t[1] = p.t[1] + v[1] + q[3] * u[1] + (q[2] * u[0] - q[0] * u[2]);
    out.t[2] = p.t[2] + v[2] + q[3] * u[2] + (q[0] * u[1] - q[1] * u[0]);
    out.t[3] = p.t[3] + l.t[3];
    const float* a = p.q;
    const float* b = l.q;
    float r[4] = { a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0], a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2] };
    const float inverse = 1.0f / std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    for (int i = 0; i < 4; ++i)
    {
        out.q[i] = r[i] * inverse;
        out.s[i] = p.s[i] * l.s[i];
    }
}

void BM_WholePoseScalar(benchmark::State& state)
{
    const kelvora::skeleton::Skeleton* skeleton = BenchmarkBody().skeleton;
    std::vector<SkeletonPose*>& poses = BenchmarkLocalPoses();
    const uint32_t count = skeleton->m_Count;
    std::vector<std::vector<ScalarTransform>> locals(poses.size(), std::vector<ScalarTransform>(count));
    for (size_t i = 0; i < poses.size(); ++i)
        for (uint32_t n = 0; n < count; ++n)
            for (int lane = 0; lane < 4; ++lane)
            {
                locals[i][n].t[lane] = poses[i]->m_X[n].t[lane];
                locals[i][n].q[lane] = poses[i]->m_X[n].q[lane];
                locals[i][n].s[lane] = poses[i]->m_X[n].s[lane];
            }
    std::vector<ScalarTransform> global(count);
    std::vector<int> parents(count);
    for (uint32_t n = 0; n < count; ++n)
        parents[n] = skeleton->m_Node[n].m_ParentId;
    for (auto _ : state)
    {
        for (const std::vector<ScalarTransform>& local : locals)
        {
            global[0] = local[0];
            for (uint32_t n = 1; n < count; ++n)
                ScalarCompose(global[size_t(parents[n])], local[n], global[n]);
        }
        benchmark::DoNotOptimize(global[5]);
        benchmark::ClobberMemory();
    }
}

// A clip of 300 curves, each a key every 0.1 s over 10 s, streamed, and the same curves as plain
// curves: playing forward at 60 frames per second reads only the blocks each frame passes.
const int kClipBenchmarkCurves = 300;
const float kClipBenchmarkLength = 10.0f;

std::vector<AnimationCurve>& ClipBenchmarkCurves()
{
    static std::vector<AnimationCurve> s_Curves;
    if (s_Curves.empty())
        for (int c = 0; c < kClipBenchmarkCurves; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k <= 100; ++k)
            {
                Keyframe key(0.1f * float(k), std::sin(0.3f * float(k) + float(c)));
                key.inSlope = key.outSlope = std::cos(0.3f * float(k));
                curve.AddKey(key);
            }
            s_Curves.push_back(curve);
        }
    return s_Curves;
}

kelvora::animation::Clip* ClipBenchmarkStreamed()
{
    static kelvora::animation::Clip* s_Clip = []
    {
        kelvora::animation::Clip* clip = kelvora::animation::CreateClipSimple(BenchmarkAllocator());
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(kClipBenchmarkCurves, 101 * kClipBenchmarkCurves);
        for (int c = 0; c < kClipBenchmarkCurves; ++c)
            kelvora::animation::AddCurveToStreamedClip(builder, c, ClipBenchmarkCurves()[size_t(c)]);
        kelvora::animation::CreateStreamClipConstant(builder, clip->m_StreamedClip, BenchmarkAllocator());
        DestroyStreamedClipBuilder(builder);
        return clip;
    }();
    return s_Clip;
}

void BM_StreamedClipForward(benchmark::State& state)
{
    kelvora::animation::Clip* clip = ClipBenchmarkStreamed();
    kelvora::animation::ClipMemory* memory = kelvora::animation::CreateClipMemory(clip, BenchmarkAllocator());
    kelvora::animation::ClipOutput* output = kelvora::animation::CreateClipOutput(clip, BenchmarkAllocator());
    for (auto _ : state)
    {
        for (float time = 0.0f; time < kClipBenchmarkLength; time += 1.0f / 60.0f)
            kelvora::animation::EvaluateClip(*clip, kelvora::animation::ClipInput { time }, *memory, *output);
        benchmark::DoNotOptimize(output->m_Values[7]);
        benchmark::ClobberMemory();
    }
    kelvora::animation::DestroyClipOutput(output, BenchmarkAllocator());
    kelvora::animation::DestroyClipMemory(memory, BenchmarkAllocator());
}

void BM_CurveEvaluateForward(benchmark::State& state)
{
    std::vector<AnimationCurve> curves = ClipBenchmarkCurves();
    std::vector<float> values(curves.size());
    for (auto _ : state)
    {
        for (float time = 0.0f; time < kClipBenchmarkLength; time += 1.0f / 60.0f)
            for (size_t c = 0; c < curves.size(); ++c)
                values[c] = curves[c].Evaluate(time);
        benchmark::DoNotOptimize(values[7]);
        benchmark::ClobberMemory();
    }
}

// Dense sampling of the same 300 curves at 30 frames per second beside a copy of one frame.
kelvora::animation::Clip* ClipBenchmarkDense()
{
    static kelvora::animation::Clip* s_Clip = []
    {
        kelvora::animation::Clip* clip = kelvora::animation::CreateClipSimple(BenchmarkAllocator());
        kelvora::animation::CreateDenseClip(
            clip->m_DenseClip, kClipBenchmarkCurves, 0.0f, kClipBenchmarkLength, 30.0f, BenchmarkAllocator());
        for (int c = 0; c < kClipBenchmarkCurves; ++c)
            kelvora::animation::AddCurveToDenseClip(clip->m_DenseClip, c, ClipBenchmarkCurves()[size_t(c)]);
        return clip;
    }();
    return s_Clip;
}

void BM_DenseClipSample(benchmark::State& state)
{
    const kelvora::animation::DenseClip& dense = ClipBenchmarkDense()->m_DenseClip;
    std::vector<float> values(kClipBenchmarkCurves);
    float time = 0.0f;
    for (auto _ : state)
    {
        kelvora::animation::SampleClip(dense, time, values.data());
        time = time < kClipBenchmarkLength ? time + 0.013f : 0.0f;
        benchmark::DoNotOptimize(values[7]);
        benchmark::ClobberMemory();
    }
}

void BM_DenseFrameCopy(benchmark::State& state)
{
    const kelvora::animation::DenseClip& dense = ClipBenchmarkDense()->m_DenseClip;
    std::vector<float> values(kClipBenchmarkCurves);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        std::memcpy(
            values.data(), dense.m_SampleArray.Get() + frame * dense.m_CurveCount, sizeof(float) * values.size());
        frame = frame + 1 < uint32_t(dense.m_FrameCount) ? frame + 1 : 0;
        benchmark::DoNotOptimize(values[7]);
        benchmark::ClobberMemory();
    }
}

// The legacy component on a root with 60 children, playing four looping clips of a position and a
// rotation curve on every child, all on one layer at a quarter of the weight each.
const int kLegacyTransformCount = 60;
const int kLegacyStateCount = 4;
const int kLegacyUpdateCount = 1000;
const int kLegacyKeyCount = 9;
const float kLegacyClipLength = 2.0f;
const double kLegacyFrameStep = 1.0 / 60.0;

struct LegacyScene
{
    Animation* animation = nullptr;
    std::vector<Velto::Transform*> transforms;
    std::vector<AnimationState*> states;
    std::vector<AnimationClip*> clips;
    // What the component wrote in its first 1,000 updates: update u leaves transform n at entry
    // u * kLegacyTransformCount + n.
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    double time = 0.0;
};

AnimationClip& MakeLegacyBenchmarkClip(int index)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    char name[32];
    snprintf(name, sizeof(name), "Clip%d", index);
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetWrapMode(kWrapLoop);
    for (int n = 0; n < kLegacyTransformCount; ++n)
    {
        AnimationCurveVec3 position;
        AnimationCurveQuat rotation;
        for (int k = 0; k < kLegacyKeyCount; ++k)
        {
            const float time = kLegacyClipLength * float(k) / float(kLegacyKeyCount - 1);
            const float phase = 0.7f * float(k) + 0.3f * float(n) + 1.1f * float(index);
            position.AddKey(KeyframeTpl<Vector3f>(time, Vector3f(std::sin(phase), std::cos(phase), 0.1f * phase)));
            rotation.AddKey(KeyframeTpl<Quaternionf>(
                time, NormalizeSafe(Quaternionf(0.3f * std::sin(phase), 0.2f * std::cos(phase), 0.1f, 1.0f))));
        }
        char path[32];
        snprintf(path, sizeof(path), "Bone%02d", n);
        clip->AddPositionCurve(position, VeltoStr(path));
        clip->AddQuaternionCurve(rotation, VeltoStr(path));
    }
    clip->ClearCachedRange();
    return *clip;
}

// The player's classes with the animation module's, and the scene, made once.
LegacyScene& LegacyBenchmarkScene()
{
    static LegacyScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    s_Scene = new LegacyScene();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    // The core classes, then the statically linked modules' (the animation module's among them,
    // in its own order): registering the module's rows again would register each class twice.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();

    Velto::GameObject& root = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    Velto::Transform* rootTransform = root.QueryComponentTransform();
    for (int n = 0; n < kLegacyTransformCount; ++n)
    {
        Velto::GameObject& child = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
        char name[32];
        snprintf(name, sizeof(name), "Bone%02d", n);
        child.SetName(name);
        Velto::Transform* transform = child.QueryComponentTransform();
        transform->SetParent(rootTransform, Velto::Transform::kLocalPositionStays);
        s_Scene->transforms.push_back(transform);
    }
    s_Scene->animation = static_cast<Animation*>(
        Object::Produce(Animation::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    s_Scene->animation->Reset();
    root.AddComponentInternal(s_Scene->animation);
    for (int c = 0; c < kLegacyStateCount; ++c)
    {
        AnimationClip& clip = MakeLegacyBenchmarkClip(c);
        s_Scene->animation->AddClip(clip);
        AnimationState* state = s_Scene->animation->GetState(VeltoStr(clip.GetName()));
        state->SetEnabled(true);
        state->SetWeight(1.0f / float(kLegacyStateCount));
        s_Scene->states.push_back(state);
        s_Scene->clips.push_back(&clip);
    }

    s_Scene->positions.reserve(size_t(kLegacyUpdateCount) * kLegacyTransformCount);
    s_Scene->rotations.reserve(size_t(kLegacyUpdateCount) * kLegacyTransformCount);
    for (int u = 0; u < kLegacyUpdateCount; ++u)
    {
        s_Scene->time += kLegacyFrameStep;
        s_Scene->animation->UpdateAnimation(s_Scene->time);
        for (Velto::Transform* transform : s_Scene->transforms)
        {
            s_Scene->positions.push_back(transform->GetLocalPosition());
            s_Scene->rotations.push_back(transform->GetLocalRotation());
        }
    }
    return *s_Scene;
}

// A scene whose curves did not bind, or whose states do not all blend, would time an idle component.
bool LegacySceneIsBlending(benchmark::State& state, LegacyScene& scene)
{
    if (scene.animation->GetBoundCurves().size() == size_t(2 * kLegacyTransformCount)
        && scene.animation->GetActiveStateCount() == kLegacyStateCount)
        return true;
    state.SkipWithError("the legacy scene's curves are not bound to all of its transforms");
    return false;
}

void BM_LegacyAnimationUpdate(benchmark::State& state)
{
    LegacyScene& scene = LegacyBenchmarkScene();
    if (!LegacySceneIsBlending(state, scene))
        return;
    for (auto _ : state)
    {
        for (int u = 0; u < kLegacyUpdateCount; ++u)
        {
            scene.time += kLegacyFrameStep;
            scene.animation->UpdateAnimation(scene.time);
        }
        benchmark::DoNotOptimize(scene.transforms[7]->GetLocalPosition());
        benchmark::ClobberMemory();
    }
}

// The floor under any sampler: the values the component wrote, stored beforehand and written back.
void BM_LegacyDirectWrite(benchmark::State& state)
{
    LegacyScene& scene = LegacyBenchmarkScene();
    if (!LegacySceneIsBlending(state, scene))
        return;
    for (auto _ : state)
    {
        size_t entry = 0;
        for (int u = 0; u < kLegacyUpdateCount; ++u)
            for (Velto::Transform* transform : scene.transforms)
            {
                transform->SetLocalPositionAndRotation(scene.positions[entry], scene.rotations[entry]);
                ++entry;
            }
        benchmark::DoNotOptimize(scene.transforms[7]->GetLocalPosition());
        benchmark::ClobberMemory();
    }
}

// The same curves sampled at the states' times and blended at the states' weights by hand, written
// straight to the transforms: what the component costs beyond the sampling it cannot avoid.
void BM_LegacySampleAndWrite(benchmark::State& state)
{
    LegacyScene& scene = LegacyBenchmarkScene();
    if (!LegacySceneIsBlending(state, scene))
        return;
    const float weight = 1.0f / float(kLegacyStateCount);
    for (auto _ : state)
    {
        for (int u = 0; u < kLegacyUpdateCount; ++u)
        {
            scene.time += kLegacyFrameStep;
            for (AnimationState* animationState : scene.states)
                animationState->SetTime(scene.time);
            for (int n = 0; n < kLegacyTransformCount; ++n)
            {
                Vector3f position(0.0f, 0.0f, 0.0f);
                Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
                for (int c = 0; c < kLegacyStateCount; ++c)
                {
                    const float time = scene.states[size_t(c)]->GetWrappedTime();
                    AnimationClip& clip = *scene.clips[size_t(c)];
                    position += clip.GetPositionCurves()[size_t(n)].curve.EvaluateClamp(time) * weight;
                    Quaternionf q = clip.GetRotationCurves()[size_t(n)].curve.EvaluateClamp(time);
                    if (Dot(q, rotation) < 0.0f)
                        q = -q;
                    rotation += q * weight;
                }
                scene.transforms[size_t(n)]->SetLocalPositionAndRotation(position, NormalizeSafe(rotation));
            }
        }
        benchmark::DoNotOptimize(scene.transforms[7]->GetLocalPosition());
        benchmark::ClobberMemory();
    }
}

// The two blends alone over the same 1,000 frames: the states are moved to each frame's time and
// blended into the transforms. The generic blend weighs every state for every property; the
// optimised one reuses the weights of runs of properties that the same states animate.
template<bool kGeneric>
void RunLegacyBlend(benchmark::State& state)
{
    LegacyScene& scene = LegacyBenchmarkScene();
    if (!LegacySceneIsBlending(state, scene))
        return;
    for (auto _ : state)
    {
        for (int u = 0; u < kLegacyUpdateCount; ++u)
        {
            scene.time += kLegacyFrameStep;
            for (AnimationState* animationState : scene.states)
                animationState->SetTime(scene.time);
            if (kGeneric)
                scene.animation->BlendGeneric();
            else
                scene.animation->BlendOptimized();
        }
        benchmark::DoNotOptimize(scene.transforms[7]->GetLocalPosition());
        benchmark::ClobberMemory();
    }
}

void BM_LegacyBlendOptimized(benchmark::State& state)
{
    RunLegacyBlend<false>(state);
}

void BM_LegacyBlendGeneric(benchmark::State& state)
{
    RunLegacyBlend<true>(state);
}

// ---- the animation mixer and the director ----

const int kMixerClipCount = 8;
const int kMixerTransformCount = 100;
const int kDirectorGraphCount = 1000;

// Eight dense one-second clips of 100 positions each, their playables under one mixer, and the
// evaluation constant binding position slot i to curves 3i .. 3i + 2.
struct MixerScene
{
    std::vector<AnimationClip*> clips;
    std::vector<kelvora::animation::AnimationSetClip> entries;
    std::vector<int16_t> positionIndex;
    std::vector<AnimationClipPlayable*> players;
    AnimationMixerPlayable* mixer = nullptr;
    kelvora::ValueArrayConstant* values = nullptr;
    kelvora::ValueArray* defaults = nullptr;
    kelvora::animation::AnimationNodeState* state = nullptr;
    AnimationPlayableEvaluationConstant constant;

    MixerScene()
    {
        kelvora::memory::Allocator& allocator = BenchmarkAllocator();
        for (int i = 0; i < kMixerTransformCount; ++i)
            positionIndex.push_back(int16_t(3 * i));
        std::vector<uint32_t> types(kMixerTransformCount, kelvora::kPositionType);
        values = kelvora::CreateValueArrayConstant(types.data(), kMixerTransformCount, allocator);
        defaults = kelvora::CreateValueArray(values, allocator);
        state = kelvora::animation::CreateAnimationNodeState(values, false, false, true, allocator);
        mixer = new AnimationMixerPlayable();
        for (int c = 0; c < kMixerClipCount; ++c)
        {
            AnimationClip* clip = new AnimationClip(kMemBaseObject, kCreateObjectDefault);
            kelvora::memory::Allocator& clipAllocator = clip->GetClipAllocator();
            kelvora::animation::Clip* runtime = kelvora::animation::CreateClipSimple(clipAllocator);
            kelvora::animation::CreateDenseClip(
                runtime->m_DenseClip, 3 * kMixerTransformCount, 0.0f, 1.0f, 30.0f, clipAllocator);
            float* samples = runtime->m_DenseClip.m_SampleArray.Get();
            for (uint32_t k = 0; k < runtime->m_DenseClip.sampleCount; ++k)
                samples[k] = std::sin(0.01f * float(k + c));
            clip->SetRuntimeAsset(kelvora::animation::CreateClipMuscleConstant(runtime, clipAllocator),
                sizeof(kelvora::animation::ClipMuscleConstant));
            clips.push_back(clip);
            kelvora::animation::AnimationSetClip entry;
            entry.m_Clip = clip;
            entry.m_TotalUsedOptimizedCurveCount = 3 * kMixerTransformCount;
            entries.push_back(entry);
            AnimationClipPlayable* player = new AnimationClipPlayable(clip);
            players.push_back(player);
            Playable::Connect(player, mixer, -1, -1);
            mixer->SetInputWeight(c, 1.0f / kMixerClipCount);
        }
        for (kelvora::animation::AnimationSetClip& entry : entries)
            entry.m_Bindings.m_PositionIndex = positionIndex.data();
        constant.m_ValuesConstant = values;
        constant.m_DefaultValues = defaults;
        constant.m_Clips = entries.data();
        constant.m_ClipCount = uint32_t(entries.size());
        mixer->AnimationPlayableAllocateRecursive(constant);
    }
};

MixerScene& BenchmarkMixer()
{
    static MixerScene* s_Scene = new MixerScene();
    return *s_Scene;
}

void BM_MixerEvaluate(benchmark::State& state)
{
    MixerScene& scene = BenchmarkMixer();
    AnimationPlayableEvaluationInput input;
    AnimationPlayableEvaluationOutput output;
    output.m_NodeState = scene.state;
    for (auto _ : state)
    {
        for (int frame = 0; frame < 1000; ++frame)
        {
            for (AnimationClipPlayable* player : scene.players)
                player->SetTime(0.001 * frame);
            AnimationPlayableEvaluateBegin(scene.constant, input, output);
            scene.mixer->ProcessAnimation(scene.constant, input, output);
            AnimationPlayableEvaluateEnd(scene.constant, input, output);
        }
        benchmark::DoNotOptimize(scene.state->m_DynamicValues->m_PositionValues.Get()[0]);
    }
}

// A clip memory and an output per clip of the scene, for evaluating the clips without playables.
struct MixerClipBuffers
{
    std::vector<kelvora::animation::ClipMemory*> memories;
    std::vector<kelvora::animation::ClipOutput*> outputs;

    explicit MixerClipBuffers(const MixerScene& scene)
    {
        kelvora::memory::Allocator& allocator = BenchmarkAllocator();
        for (AnimationClip* clip : scene.clips)
        {
            const kelvora::animation::Clip* runtime = clip->GetRuntimeAsset()->m_Clip.Get();
            memories.push_back(kelvora::animation::CreateClipMemory(runtime, allocator));
            outputs.push_back(kelvora::animation::CreateClipOutput(runtime, allocator));
        }
    }
    ~MixerClipBuffers()
    {
        kelvora::memory::Allocator& allocator = BenchmarkAllocator();
        for (size_t c = 0; c < memories.size(); ++c)
        {
            kelvora::animation::DestroyClipMemory(memories[c], allocator);
            kelvora::animation::DestroyClipOutput(outputs[c], allocator);
        }
    }
};

void BM_MixerClipsAlone(benchmark::State& state)
{
    MixerScene& scene = BenchmarkMixer();
    MixerClipBuffers buffers(scene);
    for (auto _ : state)
    {
        for (int frame = 0; frame < 1000; ++frame)
        {
            kelvora::animation::ClipInput input;
            input.m_Time = 0.001f * float(frame);
            for (size_t c = 0; c < scene.clips.size(); ++c)
                kelvora::animation::EvaluateClip(
                    *scene.clips[c]->GetRuntimeAsset()->m_Clip, input, *buffers.memories[c], *buffers.outputs[c]);
        }
        benchmark::DoNotOptimize(buffers.outputs[0]->m_Values.Get()[0]);
    }
}

// The floor the mixer's design sets: the runtime calls its evaluation is made of, straight, with
// no playables around them. The evaluation's mask cleared, then per clip its time, the clip sampled
// into its output, its values taken from that by the bindings and blended in by weight; the blend
// finished against the defaults and the values no clip wrote filled from them. The mixer itself
// adds only the walk over its inputs and their calls.
void BM_MixerFloor(benchmark::State& state)
{
    MixerScene& scene = BenchmarkMixer();
    kelvora::memory::Allocator& allocator = BenchmarkAllocator();
    MixerClipBuffers buffers(scene);
    kelvora::animation::AnimationNodeState* blended
        = kelvora::animation::CreateAnimationNodeState(scene.values, false, false, true, allocator);
    kelvora::animation::AnimationNodeState* clipState
        = kelvora::animation::CreateAnimationNodeState(scene.values, false, false, true, allocator);
    kelvora::ValueArrayWeight* weights = kelvora::CreateValueArrayWeight(scene.values, allocator);
    const float weight = 1.0f / kMixerClipCount;
    for (auto _ : state)
    {
        for (int frame = 0; frame < 1000; ++frame)
        {
            kelvora::SetValueMask(blended->m_DynamicValuesMask, false);
            kelvora::ValueArrayBlendBegin(blended->m_DynamicValuesMask);
            for (size_t c = 0; c < scene.clips.size(); ++c)
            {
                const kelvora::animation::ClipMuscleConstant& muscle = *scene.clips[c]->GetRuntimeAsset();
                float normalized = 0.0f, cycle = 0.0f;
                kelvora::animation::ClipInput input;
                input.m_Time = kelvora::animation::ComputeClipTime(0.001f * float(frame), muscle.m_StartTime,
                    muscle.m_StopTime, muscle.m_CycleOffset, muscle.m_LoopTime, 1.0f, normalized, cycle, false);
                kelvora::animation::EvaluateClip(*muscle.m_Clip, input, *buffers.memories[c], *buffers.outputs[c]);
                kelvora::animation::ValuesFromClip(*scene.defaults, muscle, *buffers.outputs[c],
                    scene.entries[c].m_Bindings, 4, *clipState->m_DynamicValues, *clipState->m_DynamicValuesMask,
                    false);
                kelvora::ValueArrayBlendNode(blended->m_DynamicValues, weights, blended->m_DynamicValuesMask,
                    clipState->m_DynamicValues, clipState->m_DynamicValuesMask, weight);
            }
            kelvora::ValueArrayBlendEnd(
                blended->m_DynamicValues, blended->m_DynamicValuesMask, weights, scene.defaults);
            kelvora::InvertValueMask(blended->m_DynamicValuesMask);
            kelvora::ValueArrayCopy(scene.defaults, blended->m_DynamicValues, blended->m_DynamicValuesMask);
        }
        benchmark::DoNotOptimize(blended->m_DynamicValues->m_PositionValues.Get()[0]);
    }
    kelvora::DestroyValueArrayWeight(weights, allocator);
    kelvora::animation::DestroyAnimationNodeState(clipState, allocator);
    kelvora::animation::DestroyAnimationNodeState(blended, allocator);
}

// The mixer's work written plainly, without the engine's value arrays: every clip sampled first
// (these clips do not loop, so each clip's time is clamped to it, through the fraction of the clip
// the player's time is, as a player keeps it), then slot by slot each position's three curves, named
// by each clip's bindings, summed by weight in a register, four lanes at a time with a fourth lane of
// weight zero (the slot's w stays zero, as the engine's does), clip after clip in the mixer's order;
// the weight the clips left filled from the defaults, a slot no clip wrote taken from them, and the
// slot stored once.
struct MixerPlainFloor
{
    MixerScene& scene;
    MixerClipBuffers buffers;
    std::vector<float> blended;

    explicit MixerPlainFloor(MixerScene& mixerScene)
        : scene(mixerScene)
        , buffers(mixerScene)
        , blended(4 * kMixerTransformCount)
    {
    }

    void Frame(int frame)
    {
        namespace lanes = math::lanes;
        const float* defaults = reinterpret_cast<const float*>(scene.defaults->m_PositionValues.Get());
        const float weight = 1.0f / kMixerClipCount;
        const lanes::Register slotWeight = lanes::set(weight, weight, weight, 0.0f);
        const float* curves[kMixerClipCount];
        const int16_t* index[kMixerClipCount];
        for (int c = 0; c < kMixerClipCount; ++c)
        {
            const kelvora::animation::ClipMuscleConstant& muscle = *scene.clips[size_t(c)]->GetRuntimeAsset();
            // The player's time as a fraction of the clip, clamped, and back to the clip's time.
            const float duration = muscle.m_StopTime - muscle.m_StartTime;
            const float fraction = std::min(std::max(float(0.001 * frame) / duration, 0.0f), 1.0f);
            kelvora::animation::ClipInput input;
            input.m_Time = muscle.m_StartTime + fraction * duration;
            kelvora::animation::EvaluateClip(
                *muscle.m_Clip, input, *buffers.memories[size_t(c)], *buffers.outputs[size_t(c)]);
            curves[c] = buffers.outputs[size_t(c)]->m_Values.Get();
            index[c] = scene.entries[size_t(c)].m_Bindings.m_PositionIndex;
        }
        for (int i = 0; i < kMixerTransformCount; ++i)
        {
            lanes::Register sum = lanes::splat(0.0f);
            float written = 0.0f;
            for (int c = 0; c < kMixerClipCount; ++c)
            {
                const int b = index[c][i];
                if (b == -1)
                    continue;
                // A clip output holds one float past its curves, so even the last slot loads whole.
                sum = lanes::add(sum, lanes::mul(lanes::load(curves[c] + b), slotWeight));
                written += weight;
            }
            const float* fallback = defaults + 4 * i;
            if (written == 0.0f)
                sum = lanes::load(fallback);
            else if (written < 1.0f)
                sum = lanes::add(sum, lanes::mul(lanes::load(fallback), lanes::splat(1.0f - written)));
            lanes::store(&blended[size_t(4 * i)], sum);
        }
    }
};

// The plain floor, checked over every frame of a run against the mixer's positions (400,000
// floats); null when it does not give their bits.
MixerPlainFloor* BenchmarkMixerPlainFloor()
{
    static MixerPlainFloor* s_Floor = []
    {
        MixerScene& scene = BenchmarkMixer();
        MixerPlainFloor* floor = new MixerPlainFloor(scene);
        AnimationPlayableEvaluationInput input;
        AnimationPlayableEvaluationOutput output;
        output.m_NodeState = scene.state;
        for (int frame = 0; frame < 1000; ++frame)
        {
            for (AnimationClipPlayable* player : scene.players)
                player->SetTime(0.001 * frame);
            AnimationPlayableEvaluateBegin(scene.constant, input, output);
            scene.mixer->ProcessAnimation(scene.constant, input, output);
            AnimationPlayableEvaluateEnd(scene.constant, input, output);
            floor->Frame(frame);
            const void* mixed = scene.state->m_DynamicValues->m_PositionValues.Get();
            if (std::memcmp(mixed, floor->blended.data(), floor->blended.size() * sizeof(float)) != 0)
            {
                fprintf(stderr, "the mixer's plain floor differs from the mixer in frame %d\n", frame);
                return static_cast<MixerPlainFloor*>(nullptr);
            }
        }
        return floor;
    }();
    return s_Floor;
}

void BM_MixerPlainFloor(benchmark::State& state)
{
    MixerPlainFloor* floor = BenchmarkMixerPlainFloor();
    if (floor == nullptr)
    {
        state.SkipWithError("the mixer's plain floor does not give the mixer's positions");
        return;
    }
    for (auto _ : state)
    {
        for (int frame = 0; frame < 1000; ++frame)
            floor->Frame(frame);
        benchmark::DoNotOptimize(floor->blended[0]);
    }
}

// A node that only counts what reaches it.
class CountingPlayable : public Playable
{
public:
    void PrepareFrame(const FrameData&, Playable*) override { ++count; }
    void Process(int, const FrameData&, DirectorPlayer*, void*) override { ++count; }
    int count = 0;
};

const double kDirectorFrameStep = 1.0 / 60.0;

// 1,000 graphs of a root over two leaves, each played by a director player of its own as a scene's
// players are: bound, handed to the director and prepared and processed in its update stage.
struct DirectorScene
{
    // Seen as nodes, so the plain loop reaches them through the same calls the walks make.
    std::vector<Playable*> nodes;
    std::vector<Playable*> parents;
    std::vector<DirectorPlayer*> players;

    DirectorScene()
    {
        for (int g = 0; g < kDirectorGraphCount; ++g)
        {
            CountingPlayable* root = new CountingPlayable();
            CountingPlayable* left = new CountingPlayable();
            CountingPlayable* right = new CountingPlayable();
            Playable::Connect(left, root, -1, -1);
            Playable::Connect(right, root, -1, -1);
            nodes.insert(nodes.end(), { root, left, right });
            parents.insert(parents.end(), { nullptr, root, root });
            DirectorPlayer* player = VELTO_NEW(DirectorPlayer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            player->Play(root, nullptr);
            players.push_back(player);
        }
    }
};

DirectorScene& BenchmarkDirector()
{
    static DirectorScene* s_Scene = new DirectorScene();
    return *s_Scene;
}

// Whether the director's update stage holds the scene's graphs and nothing else.
bool DirectorStageHoldsScene(benchmark::State& state, const DirectorScene& scene)
{
    const DirectorManager& manager = GetDirectorManager();
    const size_t prepared = manager.GetPrepareJobs(kDirectorStageUpdate, false).size()
        + manager.GetPrepareJobs(kDirectorStageUpdate, true).size();
    size_t processed = 0;
    for (const ProcessFrameJobGroup& group : manager.GetProcessGroups(kDirectorStageUpdate))
        processed += group.jobs.size();
    if (prepared != scene.players.size() || processed != scene.players.size())
    {
        state.SkipWithError("the director's update stage does not hold exactly the scene's graphs");
        return false;
    }
    return true;
}

// One frame of the director for the scene: each clock advanced as the frame's time advance does,
// then the update stage prepares every graph and its players' callback processes them.
void BM_DirectorGraphs(benchmark::State& state)
{
    DirectorScene& scene = BenchmarkDirector();
    if (!DirectorStageHoldsScene(state, scene))
        return;
    DirectorManager& manager = GetDirectorManager();
    for (auto _ : state)
    {
        for (DirectorPlayer* player : scene.players)
            player->GetController()->Tick(kDirectorFrameStep);
        manager.ExecuteStage(kDirectorStageUpdate);
        benchmark::ClobberMemory();
    }
}

// The nodes' own calls, made through the node interface as the walks make them, once each to
// prepare and once to process.
void BM_DirectorPlainLoop(benchmark::State& state)
{
    DirectorScene& scene = BenchmarkDirector();
    FrameData frame;
    for (auto _ : state)
    {
        for (size_t n = 0; n < scene.nodes.size(); ++n)
            scene.nodes[n]->PrepareFrame(frame, scene.parents[n]);
        for (Playable* node : scene.nodes)
            node->Process(0, frame, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}

// Three layers, each a machine of 20 states in a ring (exit time 0.9, duration 0.2 to the next),
// every state a freeform directional tree of five leaves over two float parameters that move.
const uint32_t kControllerStates = 20;
const uint32_t kControllerLayers = 3;
const int kControllerFrames = 10000;

struct ControllerScene
{
    kelvora::memory::KelvoraAllocator& allocator = BenchmarkAllocator();
    kelvora::ValueArrayConstant* values = nullptr;
    kelvora::ValueArray* current = nullptr;
    kelvora::animation::BlendTreeConstant* tree = nullptr;
    std::vector<kelvora::statemachine::StateMachineConstant*> machines;
    std::vector<kelvora::statemachine::StateMachineMemory*> memories;
    std::vector<kelvora::statemachine::StateMachineWorkspace*> workspaces;
    std::vector<Playable*> motionSetMixers;
    std::vector<kelvora::animation::GotoStateRecord> gotos { kControllerLayers };
    uint8_t triggerResets[1] = {};
    // Each layer's input and output, made once as the tree alone's are: what changes from frame to
    // frame is in the values and the machines' memories.
    const float motionSetWeight = 1.0f;
    std::vector<kelvora::statemachine::StateMachineInput> inputs;
    std::vector<kelvora::statemachine::StateMachineOutput> outputs;

    kelvora::animation::BlendTreeConstant* MakeTree()
    {
        const Vector2f positions[] = { Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f),
            Vector2f(-1.0f, 0.0f), Vector2f(0.0f, -1.0f) };
        const uint32_t children[] = { 1, 2, 3, 4, 5 };
        kelvora::animation::BlendTreeNodeConstant* nodes[6];
        nodes[0] = kelvora::animation::CreateBlendTreeNodeConstant(
            1, 2, kelvora::animation::kBlendFreeformDirectional2d, 5, children, positions, allocator);
        for (uint32_t leaf = 0; leaf < 5; ++leaf)
            nodes[1 + leaf] = kelvora::animation::CreateBlendTreeNodeConstant(leaf, 1.0f, false, 0.0f, allocator);
        return kelvora::animation::CreateBlendTreeConstant(nodes, 6, allocator);
    }

    ControllerScene()
    {
        using namespace kelvora::statemachine;
        const uint32_t types[] = { kelvora::kFloatType, kelvora::kFloatType };
        values = kelvora::CreateValueArrayConstant(types, 2, allocator);
        values->m_ValueArray[0].m_ID = 1;
        values->m_ValueArray[1].m_ID = 2;
        current = kelvora::CreateValueArray(values, allocator);
        tree = MakeTree();
        for (uint32_t l = 0; l < kControllerLayers; ++l)
        {
            std::vector<StateConstant*> states;
            for (uint32_t s = 0; s < kControllerStates; ++s)
            {
                TransitionConstant* next = CreateTransitionConstant(nullptr, 0, (s + 1) % kControllerStates, 0.2f, 0.0f,
                    0.9f, true, false, kInterruptionSourceNone, true, false, 0, 0, 0, allocator);
                kelvora::animation::BlendTreeConstant* own = MakeTree();
                states.push_back(CreateStateConstant(&next, 1, 1.0f, 0, true, true, false, 0, 0.0f, 0, &own, 1, 100 + s,
                    100 + s, 100 + s, 0, true, allocator));
            }
            StateMachineConstant* machine
                = CreateStateMachineConstant(states.data(), kControllerStates, 0, nullptr, 0, nullptr, 0, 1, allocator);
            machines.push_back(machine);
            memories.push_back(CreateStateMachineMemory(machine, allocator));
            StateMachineWorkspace* workspace
                = CreateStateMachineWorkspace(machine, GetMaxBlendTreeNodeCount(*machine), allocator);
            workspace->m_ValuesConstant = values;
            workspace->m_TriggerResets = triggerResets;
            workspaces.push_back(workspace);
            AnimationMixerPlayable* mixer = new AnimationMixerPlayable();
            AnimationPlayable::ConnectNoTopologyChange(nullptr, mixer, -1, -1);
            AnimationPlayable::ConnectNoTopologyChange(nullptr, mixer, -1, -1);
            motionSetMixers.push_back(mixer);
        }
        for (uint32_t l = 0; l < kControllerLayers; ++l)
        {
            StateMachineInput input;
            input.m_DeltaTime = 1.0f / 60.0f;
            input.m_Values = current;
            input.m_MotionSetWeights = &motionSetWeight;
            input.m_GotoState = &gotos[l];
            input.m_LayerIndex = int32_t(l);
            input.m_Allocator = &allocator;
            input.m_FirstEval = kelvora::animation::kControllerEvaluated;
            inputs.push_back(input);
            StateMachineOutput output;
            output.m_MotionSetPlayables = &motionSetMixers[l];
            outputs.push_back(output);
        }
    }
};

ControllerScene& BenchmarkController()
{
    static ControllerScene* s_Scene = new ControllerScene();
    return *s_Scene;
}

void MoveControllerParameters(kelvora::ValueArray& values, int frame)
{
    values.m_FloatValues[0] = std::cos(0.001f * float(frame));
    values.m_FloatValues[1] = std::sin(0.001f * float(frame));
}

// One frame of the three machines.
void EvaluateControllerFrame(ControllerScene& scene, int frame)
{
    MoveControllerParameters(*scene.current, frame);
    for (uint32_t l = 0; l < kControllerLayers; ++l)
        kelvora::statemachine::EvaluateStateMachine(
            *scene.machines[l], scene.inputs[l], scene.outputs[l], *scene.memories[l], *scene.workspaces[l]);
}

void BM_ControllerEvaluate(benchmark::State& state)
{
    ControllerScene& scene = BenchmarkController();
    for (auto _ : state)
    {
        for (int frame = 0; frame < kControllerFrames; ++frame)
            EvaluateControllerFrame(scene, frame);
        benchmark::DoNotOptimize(scene.memories[0]->m_CurrentStatePreviousTime);
    }
}

// A tree's input, output and workspace, as a state machine's workspace holds them.
struct ControllerTreeBuffers
{
    kelvora::memory::Allocator& allocator;
    kelvora::animation::BlendTreeInput* input;
    kelvora::animation::BlendTreeOutput* output;
    kelvora::animation::BlendTreeWorkspace* workspace;

    explicit ControllerTreeBuffers(ControllerScene& scene)
        : allocator(scene.allocator)
        , input(kelvora::animation::CreateBlendTreeInput(allocator))
        , output(kelvora::animation::CreateBlendTreeOutput(6, allocator))
        , workspace(kelvora::animation::CreateBlendTreeWorkspace(6, allocator))
    {
        input->m_ValuesConstant = scene.values;
        input->m_Values = scene.current;
    }
    ~ControllerTreeBuffers()
    {
        kelvora::animation::DestroyBlendTreeWorkspace(workspace, allocator);
        kelvora::animation::DestroyBlendTreeOutput(output, allocator);
        kelvora::animation::DestroyBlendTreeInput(input, allocator);
    }
};

void BM_ControllerTreeAlone(benchmark::State& state)
{
    ControllerScene& scene = BenchmarkController();
    ControllerTreeBuffers buffers(scene);
    for (auto _ : state)
    {
        for (int frame = 0; frame < kControllerFrames; ++frame)
        {
            MoveControllerParameters(*scene.current, frame);
            kelvora::animation::EvaluateBlendTree(
                *scene.tree, *buffers.input, *buffers.output, *buffers.workspace, nullptr);
        }
        benchmark::DoNotOptimize(buffers.output->m_TreeDuration);
    }
}

// The trees the machines evaluate over the frames: the current state's every frame, the next
// state's while a transition runs (and in the frame it ends), recorded from a run of a scene of
// its own; frameEnds[f] is where frame f's trees end.
struct ControllerTreeSchedule
{
    std::vector<const kelvora::animation::BlendTreeConstant*> trees;
    std::vector<size_t> frameEnds;
    // The state every transition of the run enters, in order.
    std::vector<const kelvora::statemachine::StateConstant*> entered;

    ControllerTreeSchedule()
    {
        // A scene of its own, so the benchmark's machines keep their state; kept, as theirs is.
        ControllerScene& scene = *new ControllerScene();
        for (int frame = 0; frame < kControllerFrames; ++frame)
        {
            uint32_t before[kControllerLayers];
            bool wasInTransition[kControllerLayers];
            for (uint32_t l = 0; l < kControllerLayers; ++l)
            {
                before[l] = scene.memories[l]->m_CurrentStateIndex;
                wasInTransition[l] = scene.memories[l]->m_InTransition;
            }
            EvaluateControllerFrame(scene, frame);
            for (uint32_t l = 0; l < kControllerLayers; ++l)
            {
                const kelvora::statemachine::StateMachineMemory& memory = *scene.memories[l];
                if (memory.m_InTransition && !wasInTransition[l])
                    entered.push_back(scene.machines[l]->m_StateConstantArray[memory.m_NextStateIndex].Get());
                Add(*scene.machines[l], before[l]);
                if (memory.m_InTransition)
                    Add(*scene.machines[l], memory.m_NextStateIndex);
                else if (memory.m_CurrentStateIndex != before[l])
                    Add(*scene.machines[l], memory.m_CurrentStateIndex);
            }
            frameEnds.push_back(trees.size());
        }
    }
    void Add(const kelvora::statemachine::StateMachineConstant& machine, uint32_t state)
    {
        trees.push_back(kelvora::statemachine::GetBlendTreeConstant(*machine.m_StateConstantArray[state], 0));
    }
};

ControllerTreeSchedule& BenchmarkControllerSchedule()
{
    static ControllerTreeSchedule* s_Schedule = new ControllerTreeSchedule();
    return *s_Schedule;
}

// The machines' trees alone, frame by frame as the machines evaluate them: the share of the
// bound the trees take; the machines' states, transitions and playables are the rest.
void BM_ControllerTrees(benchmark::State& state)
{
    ControllerScene& scene = BenchmarkController();
    const ControllerTreeSchedule& schedule = BenchmarkControllerSchedule();
    ControllerTreeBuffers buffers(scene);
    for (auto _ : state)
    {
        size_t next = 0;
        for (int frame = 0; frame < kControllerFrames; ++frame)
        {
            MoveControllerParameters(*scene.current, frame);
            for (; next < schedule.frameEnds[size_t(frame)]; ++next)
                kelvora::animation::EvaluateBlendTree(
                    *schedule.trees[next], *buffers.input, *buffers.output, *buffers.workspace, nullptr);
        }
        benchmark::DoNotOptimize(buffers.output->m_TreeDuration);
    }
}

// The playables the machines' transitions make and destroy over the frames, alone: each
// transition's destination gets a state mixer with a clip playable a leaf, and the state it left
// loses its own. A share of the bound the machines' design sets: a transition's playables live
// as long as it and its destination play.
void BM_ControllerTransitionPlayables(benchmark::State& state)
{
    ControllerScene& scene = BenchmarkController();
    const ControllerTreeSchedule& schedule = BenchmarkControllerSchedule();
    kelvora::statemachine::StateMachineInput input;
    input.m_Allocator = &scene.allocator;
    for (auto _ : state)
    {
        Playable* playing = nullptr;
        for (const kelvora::statemachine::StateConstant* entered : schedule.entered)
        {
            Playable* next = kelvora::statemachine::CreateStateMixer(entered, input, 0);
            kelvora::statemachine::DestroyStateMixer(playing, scene.allocator);
            playing = next;
        }
        benchmark::DoNotOptimize(playing);
        kelvora::statemachine::DestroyStateMixer(playing, scene.allocator);
    }
}

// The floor the controller's design sets for this scene: per layer and frame its required steps,
// written plainly for these machines (one motion set, one exit-time transition a state, no
// parameter read by a state): the current state's tree and time, the exit-time test, and while a
// transition runs the next state's tree and time, the transition's time and the two sides' weights;
// each side's state mixer takes its tree's weights and its clips their messages, a transition's
// destination gets its state mixer and the state it left loses its own. What it leaves out is the
// machines' generality: other transition sources, interruptions, selectors, requested states,
// callbacks, motion sets and state parameters. Checked against the machines frame by frame before
// it is timed.
struct ControllerFloor
{
    struct Layer
    {
        const kelvora::statemachine::StateMachineConstant* machine = nullptr;
        AnimationMixerPlayable* motionSet = nullptr;
        uint32_t current = 0;
        uint32_t next = 0;
        float currentTime = 0.0f;
        float currentDuration = 0.0f;
        float nextTime = 0.0f;
        float nextDuration = 0.0f;
        float transitionTime = 0.0f;
        float transitionDuration = 0.0f;
        bool inTransition = false;
        bool endPending = false;
    };
    ControllerScene& scene;
    ControllerTreeBuffers sides[2];
    kelvora::statemachine::StateMachineInput input;
    Layer layers[kControllerLayers];

    explicit ControllerFloor(ControllerScene& constants)
        : scene(constants)
        , sides { ControllerTreeBuffers(constants), ControllerTreeBuffers(constants) }
    {
        input.m_Allocator = &scene.allocator;
        for (uint32_t l = 0; l < kControllerLayers; ++l)
        {
            layers[l].machine = scene.machines[l];
            layers[l].current = scene.machines[l]->m_DefaultState;
            layers[l].motionSet = new AnimationMixerPlayable();
            AnimationPlayable::ConnectNoTopologyChange(nullptr, layers[l].motionSet, -1, -1);
            AnimationPlayable::ConnectNoTopologyChange(nullptr, layers[l].motionSet, -1, -1);
        }
    }

    const kelvora::statemachine::StateConstant& State(const Layer& layer, uint32_t index) const
    {
        return *layer.machine->m_StateConstantArray[index];
    }
    static Playable* Side(const Layer& layer, int port) { return layer.motionSet->GetInput(port).playable; }

    // The state's tree on its side's state mixer: the weights of the leaves it gives, 0 for the
    // others, and every clip's message started over. Returns the tree's duration.
    float EvaluateSide(
        const kelvora::statemachine::StateConstant& state, ControllerTreeBuffers& buffers, Playable& mixer)
    {
        kelvora::animation::EvaluateBlendTree(*kelvora::statemachine::GetBlendTreeConstant(state, 0), *buffers.input,
            *buffers.output, *buffers.workspace, nullptr);
        dynamic_array<PortConnection>& ports = WritableInputPortsOf(mixer);
        for (PortConnection& port : ports)
        {
            port.weight = 0.0f;
            AnimationPlayableOf(port)->SetStateMachineMessage(kelvora::statemachine::kNoStateMachineMessage);
        }
        for (uint32_t e = 0; e < buffers.output->m_MaxEntries; ++e)
        {
            const kelvora::animation::BlendTreeOutputEntry& entry = buffers.output->m_Entries[e];
            if (entry.m_ClipID == kelvora::animation::kBlendTreeNoID)
                break;
            ports[entry.m_InputIndex].weight = entry.m_Weight;
        }
        return buffers.output->m_TreeDuration != 0.0f ? buffers.output->m_TreeDuration : 1.0f;
    }
    static void SetMessage(Playable& mixer, uint32_t message)
    {
        for (const PortConnection& port : InputPortsOf(mixer))
            AnimationPlayableOf(port)->SetStateMachineMessage(
                port.weight > 0.0f ? message : kelvora::statemachine::kNoStateMachineMessage);
    }
    Playable* StartSide(Layer& layer, uint32_t state, int port)
    {
        Playable* mixer = kelvora::statemachine::CreateStateMixer(&State(layer, state), input, 0);
        AnimationPlayable::ConnectNoTopologyChange(mixer, layer.motionSet, -1, port);
        return mixer;
    }

    void Frame(int frame)
    {
        using namespace kelvora::statemachine;
        const float dt = 1.0f / 60.0f;
        MoveControllerParameters(*scene.current, frame);
        for (Layer& layer : layers)
        {
            Playable* currentMixer = Side(layer, 0);
            if (layer.endPending)
            {
                // The state left loses its mixer; the one entered moves to the first port.
                Playable* entered = Side(layer, 1);
                AnimationPlayable::DisconnectNoTopologyChange(layer.motionSet, 0);
                DestroyStateMixer(currentMixer, scene.allocator);
                AnimationPlayable::DisconnectNoTopologyChange(layer.motionSet, 1);
                AnimationPlayable::ConnectNoTopologyChange(entered, layer.motionSet, -1, 0);
                layer.motionSet->SetInputWeight(1, 0.0f);
                layer.endPending = false;
                currentMixer = entered;
            }
            if (!IsRealPlayable(currentMixer))
                currentMixer = StartSide(layer, layer.current, 0);
            WritableInputPortsOf(*layer.motionSet)[0].weight = 1.0f;

            const StateConstant& current = State(layer, layer.current);
            const float speed = std::fabs(current.m_Speed);
            const float treeDuration = EvaluateSide(current, sides[0], *currentMixer);
            const float previous = layer.currentTime;
            layer.currentDuration = treeDuration / speed;
            layer.currentTime = previous + speed * dt / treeDuration;

            bool started = false;
            float remainder = 0.0f;
            float enteredAt = 0.0f;
            if (!layer.inTransition)
            {
                // The exit-time test, across the loop's wrap too.
                const TransitionConstant& transition = *current.m_TransitionConstantArray[0];
                const float e = transition.m_ExitTime;
                const float fp = previous - std::trunc(previous);
                const float fc = layer.currentTime - std::trunc(layer.currentTime);
                const bool wrapped = fp > fc;
                if ((wrapped ? fp - 1.0f : fp) < e && fc >= e)
                    started = true, remainder = fc - e;
                else if (fp < e && (wrapped ? fc + 1.0f : fc) >= e)
                    started = true, remainder = fc + 1.0f - e;
                if (!started)
                    continue;
                layer.inTransition = true;
                layer.next = transition.m_DestinationState;
                layer.transitionTime = 0.0f;
                layer.transitionDuration = transition.m_TransitionDuration;
                enteredAt = transition.m_TransitionOffset;
            }
            Playable* nextMixer = started ? StartSide(layer, layer.next, 1) : Side(layer, 1);
            layer.transitionTime += (started ? remainder : dt / layer.currentDuration) / layer.transitionDuration;
            const float blend = std::min(std::max(layer.transitionTime, 0.0f), 1.0f);

            const StateConstant& next = State(layer, layer.next);
            const float nextSpeed = std::fabs(next.m_Speed);
            const float nextTreeDuration = EvaluateSide(next, sides[1], *nextMixer);
            layer.nextDuration = nextTreeDuration / nextSpeed;
            layer.nextTime = started ? remainder * layer.currentDuration / layer.nextDuration + enteredAt
                                     : layer.nextTime + nextSpeed * dt / nextTreeDuration;
            if (started)
                SetMessage(*nextMixer, kStateEnterMessages);
            dynamic_array<PortConnection>& weights = WritableInputPortsOf(*layer.motionSet);
            weights[0].weight = 1.0f - blend;
            weights[1].weight = blend;
            if (layer.transitionTime < 1.0f)
                continue;
            SetMessage(*currentMixer, kStateExitMessages);
            layer.current = layer.next;
            layer.currentTime = layer.nextTime;
            layer.currentDuration = layer.nextDuration;
            layer.inTransition = false;
            layer.transitionTime = 0.0f;
            layer.endPending = true;
        }
    }

    // Whether the floor's layers hold what the machines hold: states, times, the transition's
    // time and every weight of the motion sets and the sides' state mixers.
    bool Matches(const ControllerScene& machines) const
    {
        const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); };
        const auto sameWeights = [&](const Playable* a, const Playable* b)
        {
            if (!IsRealPlayable(a) || !IsRealPlayable(b))
                return IsRealPlayable(a) == IsRealPlayable(b);
            const dynamic_array<PortConnection>& x = InputPortsOf(*a);
            const dynamic_array<PortConnection>& y = InputPortsOf(*b);
            if (x.size() != y.size())
                return false;
            for (size_t p = 0; p < x.size(); ++p)
                if (!near(x[p].weight, y[p].weight))
                    return false;
            return true;
        };
        for (uint32_t l = 0; l < kControllerLayers; ++l)
        {
            const Layer& layer = layers[l];
            const kelvora::statemachine::StateMachineMemory& memory = *machines.memories[l];
            const Playable* motionSet = machines.motionSetMixers[l];
            if (layer.current != memory.m_CurrentStateIndex || layer.inTransition != memory.m_InTransition
                || (layer.inTransition
                    && (layer.next != memory.m_NextStateIndex || !near(layer.nextTime, memory.m_NextStatePreviousTime)
                        || !near(layer.transitionTime, memory.m_TransitionTime)))
                || !near(layer.currentTime, memory.m_CurrentStatePreviousTime)
                || !sameWeights(layer.motionSet, motionSet)
                || !sameWeights(Side(layer, 0), motionSet->GetInput(0).playable)
                || !sameWeights(Side(layer, 1), motionSet->GetInput(1).playable))
                return false;
        }
        return true;
    }
};

// The floor, made once and checked against machines of their own over the benchmark's frames;
// null when it does not give their output.
ControllerFloor* BenchmarkControllerFloor()
{
    static ControllerFloor* s_Floor = []
    {
        ControllerScene& machines = *new ControllerScene(); // kept, as the benchmark's are
        ControllerFloor* floor = new ControllerFloor(*new ControllerScene());
        for (int frame = 0; frame < kControllerFrames; ++frame)
        {
            EvaluateControllerFrame(machines, frame);
            floor->Frame(frame);
            if (!floor->Matches(machines))
            {
                fprintf(stderr, "the controller floor differs from the machines in frame %d\n", frame);
                return static_cast<ControllerFloor*>(nullptr);
            }
        }
        return floor;
    }();
    return s_Floor;
}

void BM_ControllerFloor(benchmark::State& state)
{
    ControllerFloor* floor = BenchmarkControllerFloor();
    if (floor == nullptr)
    {
        state.SkipWithError("the controller floor does not give the machines' output");
        return;
    }
    for (auto _ : state)
    {
        for (int frame = 0; frame < kControllerFrames; ++frame)
            floor->Frame(frame);
        benchmark::DoNotOptimize(floor->layers[0].currentTime);
    }
}

// 60 bones of a global pose, each skinned relative to a rotated, translated root with a bind pose.
struct SkinBenchmarkScene
{
    static const int kBones = 60;
    math::affineX pose[kBones + 1];
    uint16_t indices[kBones];
    Matrix4x4f bindPoses[kBones];
    Matrix4x4f poseMatrices[kBones];
    Matrix4x4f rootInverse;
    Matrix4x4f out[kBones];
    Matrix4x4f scratch[kBones];
    CalculateSkinMatricesTask task;

    SkinBenchmarkScene()
    {
        for (int i = 0; i <= kBones; ++i)
        {
            const float angle = 0.05f * float(i);
            pose[i].c0 = math::_float4(std::cos(angle), 0.0f, -std::sin(angle), 0.0f);
            pose[i].c2 = math::_float4(std::sin(angle), 0.0f, std::cos(angle), 0.0f);
            pose[i].t = math::_float4(0.01f * float(i), 0.02f * float(i), 0.0f, 0.0f);
        }
        for (int i = 0; i < kBones; ++i)
        {
            indices[i] = uint16_t(i + 1);
            bindPoses[i] = Matrix4x4f::identity;
            bindPoses[i].Get(1, 3) = -0.01f * float(i);
            ToMatrix(pose[i + 1], poseMatrices[i]);
        }
        task.m_BoneIndices = indices;
        task.m_RootBoneIndex = 0;
        task.m_BoneCount = kBones;
        ToMatrix(AnimatorSkinRootInverse(pose[0]), rootInverse);
    }
    static void ToMatrix(const math::affineX& x, Matrix4x4f& m)
    {
        const math::_float4* columns[4] = { &x.c0, &x.c1, &x.c2, &x.t };
        for (int c = 0; c < 4; ++c)
        {
            m.Get(0, c) = columns[c]->x;
            m.Get(1, c) = columns[c]->y;
            m.Get(2, c) = columns[c]->z;
            m.Get(3, c) = c == 3 ? 1.0f : 0.0f;
        }
    }
};

SkinBenchmarkScene& SkinScene()
{
    static SkinBenchmarkScene* s_Scene = new SkinBenchmarkScene();
    return *s_Scene;
}

void BM_AnimatorSkinMatrices(benchmark::State& state)
{
    SkinBenchmarkScene& scene = SkinScene();
    for (auto _ : state)
    {
        CalculateAnimatorSkinMatrices(
            scene.pose, SkinBenchmarkScene::kBones + 1, scene.task, scene.bindPoses, scene.out);
        benchmark::DoNotOptimize(scene.out[7].m_Data[12]);
        benchmark::ClobberMemory();
    }
}

void BM_PlainSkinMultiply(benchmark::State& state)
{
    SkinBenchmarkScene& scene = SkinScene();
    for (auto _ : state)
    {
        for (int i = 0; i < SkinBenchmarkScene::kBones; ++i)
        {
            MultiplyMatrices4x4(&scene.rootInverse, &scene.poseMatrices[i], &scene.scratch[i]);
            MultiplyMatrices4x4(&scene.scratch[i], &scene.bindPoses[i], &scene.out[i]);
        }
        benchmark::DoNotOptimize(scene.out[7].m_Data[12]);
        benchmark::ClobberMemory();
    }
}

// ---- 100 generic Animators of 30 transforms ----

const int kAnimatorCount = 100;
const int kAnimatorBones = 30;
const float kAnimatorFrameStep = 1.0f / 60.0f;

struct AnimatorScene
{
    std::vector<Animator*> animators;
    std::vector<kelvora::animation::AnimationNodeState*> states;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
};

AnimatorScene* MakeAnimatorScene()
{
    LegacyBenchmarkScene(); // the classes and message handlers
    AnimatorScene* s_Scene = new AnimatorScene();
    s_Scene->clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    AnimatorFixtures::FillBonesClip(*s_Scene->clip, kAnimatorBones);
    s_Scene->controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    AnimatorFixtures::FillOneStateController(*s_Scene->controller, s_Scene->clip);
    for (int a = 0; a < kAnimatorCount; ++a)
    {
        Velto::GameObject& root = MakeActiveGameObject(Vector3f(float(a), 0.0f, 0.0f));
        for (int n = 0; n < kAnimatorBones; ++n)
        {
            Velto::GameObject& child = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
            char name[16];
            snprintf(name, sizeof(name), "Bone%02d", n);
            child.SetName(name);
            child.QueryComponentTransform()->SetParent(
                root.QueryComponentTransform(), Velto::Transform::kLocalPositionStays);
        }
        Animator* animator = static_cast<Animator*>(
            Object::Produce(Animator::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        animator->SetRuntimeAnimatorController(s_Scene->controller);
        root.AddComponentInternal(animator);
        s_Scene->animators.push_back(animator);
        const AnimationPlayableEvaluationConstant& constant = animator->GetEvaluationConstant();
        s_Scene->states.push_back(kelvora::animation::CreateAnimationNodeState(
            constant.m_ValuesConstant, false, false, true, BenchmarkAllocator()));
    }
    return s_Scene;
}

AnimatorScene& AnimatorBenchmarkScene()
{
    static AnimatorScene* s_Scene = MakeAnimatorScene();
    return *s_Scene;
}

bool AnimatorSceneIsBound(benchmark::State& state, AnimatorScene& scene)
{
    for (Animator* animator : scene.animators)
        if (!animator->IsInitialized() || animator->GetControllerPlayable() == nullptr)
        {
            state.SkipWithError("an Animator of the scene did not bind");
            return false;
        }
    return true;
}

void BM_AnimatorPasses(benchmark::State& state)
{
    AnimatorScene& scene = AnimatorBenchmarkScene();
    if (!AnimatorSceneIsBound(state, scene))
        return;
    PlayableController clock;
    dynamic_array<DirectorJob> jobs(kMemTempAlloc);
    for (Animator* animator : scene.animators)
        jobs.push_back(DirectorJob { &clock, animator, -1, animator->GetControllerPlayable(), 0 });
    for (auto _ : state)
    {
        clock.Tick(kAnimatorFrameStep);
        Animator::UpdateAvatars(jobs, true, true, true);
        benchmark::ClobberMemory();
    }
}

void BM_AnimatorGraphsAlone(benchmark::State& state)
{
    AnimatorScene& scene = AnimatorBenchmarkScene();
    if (!AnimatorSceneIsBound(state, scene))
        return;
    static const kelvora::human::HumanPoseMask s_Mask = kelvora::human::FullBodyMask();
    AnimationPlayableEvaluationInput input;
    input.m_AvatarInput.m_DeltaTime = kAnimatorFrameStep;
    input.m_HumanMask = &s_Mask;
    for (auto _ : state)
    {
        for (size_t a = 0; a < scene.animators.size(); ++a)
        {
            AnimatorControllerPlayable& playable = *scene.animators[a]->GetControllerPlayable();
            const AnimationPlayableEvaluationConstant& constant = scene.animators[a]->GetEvaluationConstant();
            AnimationPlayableEvaluationOutput output;
            output.m_NodeState = scene.states[a];
            playable.UpdateGraph(kAnimatorFrameStep);
            playable.PreProcessAnimation(constant, nullptr);
            AnimationPlayableEvaluateBegin(constant, input, output);
            playable.ProcessAnimation(constant, input, output);
            AnimationPlayableEvaluateEnd(constant, input, output);
        }
        benchmark::ClobberMemory();
    }
}

// The least work the passes do for these Animators, done plainly: each graph evaluated as the
// reference does, then every bone's position and (normalised) rotation slot stored on compare, and
// once every Animator's bones hold their pose, the changes sent from each root (as the passes do:
// a change message never shows another Animator's bones still in the last frame's pose). No pass
// lists, events, callbacks or root motion; the slots are the bindings' own, read once.
struct AnimatorFloor
{
    struct Bone
    {
        Velto::Transform* transform;
        int position;
        int rotation;
    };
    AnimatorScene& scene;
    std::vector<std::vector<Bone>> bones;

    explicit AnimatorFloor(AnimatorScene& animators)
        : scene(animators)
    {
        for (Animator* animator : scene.animators)
        {
            const VeltoEngine::Animation::AnimatorGenericBindingConstant& generic
                = *animator->GetBindingsDataSet().m_GenericBindingConstant;
            std::vector<Bone> list;
            int positions = 0;
            int rotations = 0;
            for (uint32_t i = 0; i < generic.transformBindingsSize; ++i)
            {
                const VeltoEngine::Animation::BoundCurve& curve = generic.transformBindings[i];
                const bool position = curve.bindType == VeltoEngine::Animation::kBindTransformPosition;
                const int slot = position ? positions++ : rotations++;
                Velto::Transform* transform = static_cast<Velto::Transform*>(curve.targetObject);
                auto bone
                    = std::find_if(list.begin(), list.end(), [&](const Bone& b) { return b.transform == transform; });
                if (bone == list.end())
                    bone = list.insert(list.end(), Bone { transform, -1, -1 });
                (position ? bone->position : bone->rotation) = slot;
            }
            bones.push_back(list);
        }
    }

    void Frame()
    {
        static const kelvora::human::HumanPoseMask s_Mask = kelvora::human::FullBodyMask();
        AnimationPlayableEvaluationInput input;
        input.m_AvatarInput.m_DeltaTime = kAnimatorFrameStep;
        input.m_HumanMask = &s_Mask;
        for (size_t a = 0; a < scene.animators.size(); ++a)
        {
            Animator& animator = *scene.animators[a];
            AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
            const AnimationPlayableEvaluationConstant& constant = animator.GetEvaluationConstant();
            AnimationPlayableEvaluationOutput output;
            output.m_NodeState = scene.states[a];
            playable.UpdateGraph(kAnimatorFrameStep);
            playable.PreProcessAnimation(constant, nullptr);
            AnimationPlayableEvaluateBegin(constant, input, output);
            playable.ProcessAnimation(constant, input, output);
            AnimationPlayableEvaluateEnd(constant, input, output);
            const kelvora::ValueArray& values = *scene.states[a]->m_DynamicValues;
            const math::_float4* positions = values.m_PositionValues.Get();
            const math::_float4* rotations = values.m_QuaternionValues.Get();
            for (const Bone& bone : bones[a])
            {
                bone.transform->SetLocalPositionOnCompareWithoutNotification(AvatarVector3(positions[bone.position]));
                bone.transform->SetLocalRotationOnCompareWithoutNotification(
                    AvatarQuaternion(math::normalize(rotations[bone.rotation])));
            }
        }
        for (Animator* animator : scene.animators)
            animator->GetGameObject().QueryComponentTransform()->SendTransformChangedToModifiedTransforms();
    }
};

// Every bone of the two scenes holds the same bits and pending state.
bool SameBones(const AnimatorScene& a, const AnimatorScene& b)
{
    for (size_t i = 0; i < a.animators.size(); ++i)
    {
        const Velto::Transform& x = *a.animators[i]->GetGameObject().QueryComponentTransform();
        const Velto::Transform& y = *b.animators[i]->GetGameObject().QueryComponentTransform();
        for (int c = 0; c < x.GetChildrenCount(); ++c)
        {
            const Velto::Transform& p = x.GetChild(c);
            const Velto::Transform& q = y.GetChild(c);
            if (std::memcmp(&p.GetLocalPosition(), &q.GetLocalPosition(), sizeof(Vector3f)) != 0
                || std::memcmp(&p.GetLocalRotation(), &q.GetLocalRotation(), sizeof(Quaternionf)) != 0
                || p.GetPendingChangeMask() != q.GetPendingChangeMask() || p.GetHasChanged() != q.GetHasChanged())
                return false;
        }
    }
    return true;
}

// The floor on a scene of its own, checked over a few frames against the passes run on another;
// null when it does not give their bones.
AnimatorFloor* BenchmarkAnimatorFloor()
{
    static AnimatorFloor* s_Floor = []
    {
        AnimatorScene& engine = *MakeAnimatorScene(); // kept, as the benchmark's scene is
        AnimatorFloor* floor = new AnimatorFloor(*MakeAnimatorScene());
        PlayableController clock;
        dynamic_array<DirectorJob> jobs(kMemTempAlloc);
        for (Animator* animator : engine.animators)
            jobs.push_back(DirectorJob { &clock, animator, -1, animator->GetControllerPlayable(), 0 });
        for (int frame = 0; frame < 8; ++frame)
        {
            clock.Tick(kAnimatorFrameStep);
            Animator::UpdateAvatars(jobs, true, true, true);
            floor->Frame();
            if (!SameBones(engine, floor->scene))
            {
                fprintf(stderr, "the Animator floor differs from the passes in frame %d\n", frame);
                return static_cast<AnimatorFloor*>(nullptr);
            }
        }
        return floor;
    }();
    return s_Floor;
}

void BM_AnimatorFloor(benchmark::State& state)
{
    AnimatorFloor* floor = BenchmarkAnimatorFloor();
    if (floor == nullptr || !AnimatorSceneIsBound(state, floor->scene))
    {
        if (floor == nullptr)
            state.SkipWithError("the Animator floor does not give the passes' bones");
        return;
    }
    for (auto _ : state)
    {
        floor->Frame();
        benchmark::ClobberMemory();
    }
}

void PrintAnimationRatios(const RatioReporter& reporter)
{
    struct Bounded
    {
        const char* measured;
        const char* reference;
        double bound;
        const char* differs;
    };
    const Bounded lines[] = { { "BM_HumanoidFrame", "BM_SkeletonPoseComputeGlobal", 60.0,
                                  "one whole-pose conversion, the bound's unit" },
        { "BM_WholePoseVector", "BM_WholePoseScalar", 1.0, nullptr },
        { "BM_StreamedClipForward", "BM_CurveEvaluateForward", 1.5, "the curves already unpacked: no stream read" },
        { "BM_DenseClipSample", "BM_DenseFrameCopy", 4.0, "a copy of one frame: no interpolation" },
        { "BM_LegacyAnimationUpdate", "BM_LegacySampleAndWrite", 8.0,
            "sampling and blending by hand: no states, events or culling" },
        { "BM_LegacyBlendGeneric", "BM_LegacyBlendOptimized", 2.0, nullptr },
        { "BM_MixerEvaluate", "BM_MixerPlainFloor", 1.2, nullptr },
        { "BM_DirectorGraphs", "BM_DirectorPlainLoop", 10.0, "calls the same nodes: no graph prepared or traversed" },
        { "BM_ControllerEvaluate", "BM_ControllerTreeAlone", 5.0,
            "one layer's tree alone: no states, transitions or playables" },
        { "BM_AnimatorSkinMatrices", "BM_PlainSkinMultiply", 2.0,
            "the root inverse made once beforehand: no pose look-up or inversion" },
        { "BM_AnimatorPasses", "BM_AnimatorGraphsAlone", 2.0,
            "the graphs evaluated alone: no bindings written, callbacks or root motion" } };
    printf("\nmeasured time / reference time, and that ratio over its bound (above 1 misses it)\n");
    for (const Bounded& line : lines)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line.measured, line.reference, ratio))
            printf("  %s / %s: %s, %.2f of bound %.1f%s\n", line.measured, line.reference, ratio.Text().c_str(),
                ratio.median / line.bound, line.bound, ReferenceDiffers(line.differs).c_str());
    }
    // Beside a bound, the part of the path its design fixes, measured alone: the floor of the
    // mixer's design (above its bound), the trees of the controller's machines (a share of its
    // bound). Each with its ratio to the bound's reference and the path's ratio to it.
    struct Part
    {
        const char* path;
        const char* part;
        const char* reference;
        double bound;
        const char* what;
    };
    const Part parts[]
        = { { "BM_ControllerEvaluate", "BM_ControllerTrees", "BM_ControllerTreeAlone", 5.0,
                "the machines' trees alone, current and next state's as evaluated: no states, transitions or "
                "playables" },
              { "BM_ControllerEvaluate", "BM_ControllerTransitionPlayables", "BM_ControllerTreeAlone", 5.0,
                  "the playables the machines' transitions make and destroy alone: no trees, states or weights" },
              { "BM_ControllerEvaluate", "BM_ControllerFloor", "BM_ControllerTreeAlone", 5.0,
                  "the design's floor: the trees, times, exit-time tests, weights, messages and transitions' playables "
                  "these machines need, written plainly" },
              { "BM_AnimatorPasses", "BM_AnimatorFloor", "BM_AnimatorGraphsAlone", 2.0,
                  "the design's floor: the graphs, each bone's bound values stored on compare, then every root's "
                  "changes sent, written plainly" } };
    for (const Part& line : parts)
    {
        RatioSummary partRatio;
        RatioSummary pathRatio;
        if (!reporter.Ratio(line.part, line.reference, partRatio) || !reporter.Ratio(line.path, line.part, pathRatio))
            continue;
        printf("  %s / %s: %s, %.2f of bound %.1f (%s)\n", line.part, line.reference, partRatio.Text().c_str(),
            partRatio.median / line.bound, line.bound, line.what);
        printf("  %s / %s: %s, the path beside it\n", line.path, line.part, pathRatio.Text().c_str());
    }
    // The clips alone leave out the values the mixer must take from them by the bindings and blend,
    // so they bound nothing: the mixer is bounded against that work written plainly.
    const char* mixerUnbounded[][3]
        = { { "BM_MixerEvaluate", "BM_MixerClipsAlone", "the clips alone: nothing taken by the bindings or blended" },
              { "BM_MixerFloor", "BM_MixerClipsAlone", "the clips alone: nothing taken by the bindings or blended" },
              { "BM_MixerEvaluate", "BM_MixerFloor", "the engine's value calls straight: no playables" } };
    for (const auto& line : mixerUnbounded)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line[0], line[1], ratio))
            printf("  %s / %s: %s, no bound (%s)\n", line[0], line[1], ratio.Text().c_str(), line[2]);
    }
    RatioSummary floor;
    if (reporter.Ratio("BM_LegacyAnimationUpdate", "BM_LegacyDirectWrite", floor))
        printf(
            "  BM_LegacyAnimationUpdate / BM_LegacyDirectWrite: %s, no bound (writing alone)\n", floor.Text().c_str());
}
} // namespace

BENCHMARK(BM_HumanoidFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonPoseComputeGlobal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePoseVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePoseScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedClipForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveEvaluateForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseClipSample)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DenseFrameCopy)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LegacyAnimationUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacySampleAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyDirectWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyBlendOptimized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyBlendGeneric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerClipsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerPlainFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectorGraphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectorPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorSkinMatrices)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PlainSkinMultiply)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ControllerEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerTreeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerTrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerTransitionPlayables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatorPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatorGraphsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatorFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintAnimationRatios);
}
