// The sampling side of the legacy component: curve tables, layer weights and the blends written
// into the bound properties; and posing a game object with one clip without a component.
#include "Modules/Animation/Legacy/AnimationSampling.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationBlendWeights.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Legacy/AnimationStateOrder.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <vector>

namespace
{
// pi / 180 in single precision.
const float kLegacyDegToRad = 0.0174532924f;

void AwakeAndDirty(Object* object)
{
    if (object != nullptr)
        object->AwakeFromLoad(kDefaultAwakeFromLoad);
}

bool IsTransformKind(uint32_t kind)
{
    return kind >= kLegacyBindTransformPosition && kind <= kLegacyBindTransformEuler;
}

Quaternionf EvaluateRotation(uint32_t kind, AnimationState::Curve curve, float time)
{
    if (kind == kLegacyBindTransformRotation)
        return static_cast<AnimationCurveQuat*>(curve)->EvaluateClamp(time);
    const Vector3f euler = static_cast<AnimationCurveVec3*>(curve)->EvaluateClamp(time) * kLegacyDegToRad;
    return EulerToQuaternion(euler, math::kOrderZXY);
}

Quaternionf FirstKeyRotation(uint32_t kind, AnimationState::Curve curve)
{
    if (kind == kLegacyBindTransformRotation)
        return static_cast<AnimationCurveQuat*>(curve)->GetKey(0).value;
    const Vector3f euler = static_cast<AnimationCurveVec3*>(curve)->GetKey(0).value * kLegacyDegToRad;
    return EulerToQuaternion(euler, math::kOrderZXY);
}

MonoScript* ResolveCurveScript(const PPtr<MonoScript>& script)
{
    return script.GetInstanceID() != 0 ? static_cast<MonoScript*>(script) : nullptr;
}

template<typename Record>
CurveID MakeTransformCurveID(Record& record, const char* attribute)
{
    CurveID id(record.path.c_str(), 4, attribute, nullptr, record.hash);
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = id.hash;
    }
    return id;
}

CurveID MakeFloatCurveID(AnimationClip::FloatCurve& record)
{
    CurveID id(
        record.path.c_str(), record.classID, record.attribute.c_str(), ResolveCurveScript(record.script), record.hash);
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = id.hash;
    }
    return id;
}

// Calls visit(id, curve pointer, key count) for every curve of the clip, in binding order.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit visit)
{
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
        visit(MakeTransformCurveID(record, "m_LocalRotation"), &record.curve, record.curve.GetKeyCount());
    for (AnimationClip::Vector3Curve& record : clip.GetEulerCurves())
        visit(MakeTransformCurveID(record, "m_LocalEuler"), &record.curve, record.curve.GetKeyCount());
    for (AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
        visit(MakeTransformCurveID(record, "m_LocalPosition"), &record.curve, record.curve.GetKeyCount());
    for (AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
        visit(MakeTransformCurveID(record, "m_LocalScale"), &record.curve, record.curve.GetKeyCount());
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
        visit(MakeFloatCurveID(record), &record.curve, record.curve.GetKeyCount());
}
} // namespace

void InsertAnimationClipCurveIDs(CurveIDLookup& lookup, AnimationClip& clip)
{
    ForEachClipCurve(
        clip, [&lookup](const CurveID& id, void*, int) { AnimationBinder::InsertCurveIDIntoLookup(lookup, id); });
}

void Animation::ValidateBoundCurves()
{
    for (const BoundCurveDeprecated& bound : m_BoundCurves)
    {
        if (Object::IDToPointer(bound.targetInstanceID) != bound.targetObject)
        {
            CleanupBoundCurves();
            return;
        }
    }
}

void Animation::CleanupBoundCurves()
{
    if (m_BoundCurves.empty())
        return;
    m_BoundCurves.clear();
    m_DirtyMask |= kRebuildCurves;
}

void Animation::RebuildStateForEverything()
{
    CurveIDLookup lookup;
    AnimationBinder::InitCurveIDLookup(lookup);
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr)
    {
        for (AnimationState* state : m_AnimationStates)
            if (state->GetClip() != nullptr)
                InsertAnimationClipCurveIDs(lookup, *state->GetClip());
        AnimationBinder& binder = GetAnimationBinder();
        binder.BindCurves(
            lookup, *transform, m_BoundCurves, m_CachedAffectedSendToRootTransform, m_CachedTransformMessageMask);
        AnimationBinder::RemoveUnboundCurves(lookup, m_BoundCurves);

        const int slotCount = static_cast<int>(lookup.size());
        for (AnimationState* state : m_AnimationStates)
        {
            state->CleanupCurves();
            state->AllocateCurves(slotCount);
            if (state->GetClip() == nullptr)
                continue;
            AnimationState::Curve* table = state->GetCurves();
            ForEachClipCurve(*state->GetClip(),
                [&](const CurveID& id, void* curve, int keyCount)
                {
                    if (keyCount == 0)
                        return;
                    auto found = lookup.find(id);
                    if (found == lookup.end() || found->second < 0 || found->second >= slotCount)
                        return;
                    const int k = found->second;
                    if (k >= static_cast<int>(m_BoundCurves.size()))
                        return;
                    const BoundCurveDeprecated& bound = m_BoundCurves[k];
                    if (IsTransformKind(bound.GetKind())
                        && !state->ShouldMixTransform(*static_cast<Velto::Transform*>(bound.targetObject)))
                        return;
                    table[k] = curve;
                });
        }
    }
    m_ActiveAnimationStatesSize = 0;
    m_DirtyMask &= ~kRebuildCurves;
}

void Animation::SortAnimationStates()
{
    std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), GreaterLayer());
    m_DirtyMask &= ~kResortStates;
    m_ActiveAnimationStatesSize = 0;
}

bool Animation::RebuildBoundStateMask()
{
    int count = 0;
    bool changed = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (count == kMaxActiveStates)
            return false;
        if (!state->ShouldUse() || state->GetBlendMode() != AnimationState::kBlend)
            continue;
        if (m_ActiveAnimationStates[count] != state)
            changed = true;
        m_ActiveAnimationStates[count++] = state;
    }
    if (count != m_ActiveAnimationStatesSize)
        changed = true;
    if (!changed)
        return true;
    m_ActiveAnimationStatesSize = count;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int i = 0; i < count; ++i)
        {
            AnimationState::Curve* table = m_ActiveAnimationStates[i]->GetCurves();
            if (table != nullptr && table[k] != nullptr)
                mask |= 1u << i;
        }
        m_BoundCurves[k].boundStateMask = mask;
    }
    return true;
}

void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if ((m_DirtyMask & kRebuildCurves) != 0)
        RebuildStateForEverything();
    if ((m_DirtyMask & kResortStates) != 0)
        SortAnimationStates();
    if (m_BoundCurves.empty())
        return;
    m_Sampling = true;
    if (!RebuildBoundStateMask())
        BlendGeneric();
    else if (m_ActiveAnimationStatesSize > 0)
        BlendOptimized();
    BlendAdditive();
    SendTransformChangedToCachedTransform();
    m_Sampling = false;
    if (m_CleanupAfterSampling)
    {
        m_CleanupAfterSampling = false;
        CleanupBoundCurves();
    }
}

namespace
{
// Writes one blended property from the contributing states: those whose entry k is set and whose
// weight is given. Answers whether anything contributed.
template<class Contributes>
bool BlendOneProperty(BoundCurveDeprecated& bound, int k, AnimationState* const* states, int count,
    const float* weights, Contributes contributes, Object*& remembered)
{
    const uint32_t kind = bound.GetKind();
    bool any = false;
    if (kind == kLegacyBindTransformRotation || kind == kLegacyBindTransformEuler)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            if (!contributes(i))
                continue;
            Quaternionf q = EvaluateRotation(kind, states[i]->GetCurves()[k], states[i]->GetWrappedTime());
            if (Dot(q, sum) < 0.0f)
                q = -q;
            sum += q * weights[i];
            any = true;
        }
        if (any)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeSafe(sum);
        return any;
    }
    if (kind == kLegacyBindTransformPosition || kind == kLegacyBindTransformScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            if (!contributes(i))
                continue;
            sum += static_cast<AnimationCurveVec3*>(states[i]->GetCurves()[k])
                       ->EvaluateClamp(states[i]->GetWrappedTime())
                * weights[i];
            any = true;
        }
        if (any)
        {
            *static_cast<Vector3f*>(bound.targetPtr) = sum;
            if (kind == kLegacyBindTransformScale)
                static_cast<Velto::Transform*>(bound.targetObject)->RecalculateTransformType();
        }
        return any;
    }
    if (kind == kLegacyUnbound)
        return false;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!contributes(i))
            continue;
        sum += static_cast<AnimationCurve*>(states[i]->GetCurves()[k])->EvaluateClamp(states[i]->GetWrappedTime())
            * weights[i];
        any = true;
    }
    if (any)
    {
        AnimationBinder::SetFloatValue(bound, sum);
        if ((kind == kLegacyBindFloat || kind == kLegacyBindFloatToBool || kind == kLegacyBindGeneric)
            && bound.targetObject != remembered)
        {
            AwakeAndDirty(remembered);
            remembered = bound.targetObject;
        }
    }
    return any;
}
} // namespace

void Animation::BlendOptimized()
{
    float weights[kMaxActiveStates];
    uint32_t previousMask = 0;
    Object* remembered = nullptr;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        BoundCurveDeprecated& bound = m_BoundCurves[k];
        const uint32_t mask = bound.boundStateMask;
        if (k == 0 || mask != previousMask)
        {
            CalculateWeights<true>(
                m_ActiveAnimationStates, m_ActiveAnimationStatesSize, static_cast<int>(k), weights, mask);
            previousMask = mask;
        }
        if (mask == 0)
            continue;
        // Every masked state writes, even at weight 0: a property whose weights all come out 0 is
        // written with zeros (the identity rotation).
        BlendOneProperty(
            bound, static_cast<int>(k), m_ActiveAnimationStates, m_ActiveAnimationStatesSize, weights,
            [mask](int i) { return ((mask >> i) & 1u) != 0; }, remembered);
    }
    AwakeAndDirty(remembered);
}

void Animation::BlendGeneric()
{
    const int count = static_cast<int>(m_AnimationStates.size());
    std::vector<float> weights(count, 0.0f);
    // The weights of a property depend only on which states take part in it; neighbouring
    // properties mostly share those, and then share the weights.
    std::vector<std::uint8_t> takingPart(count, 0), weighed(count, 0);
    Object* remembered = nullptr;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        for (int i = 0; i < count; ++i)
            takingPart[i] = TakesPartInBlend(*m_AnimationStates[i], k) ? 1 : 0;
        if (k == 0 || takingPart != weighed)
        {
            CalculateWeights<false>(m_AnimationStates.data(), count, static_cast<int>(k), weights.data(), 0);
            weighed.swap(takingPart);
        }
        AnimationState* const* states = m_AnimationStates.data();
        const float* w = weights.data();
        BlendOneProperty(
            m_BoundCurves[k], static_cast<int>(k), states, count, w,
            [states, w, k](int i)
            {
                AnimationState::Curve* table = states[i]->GetCurves();
                return table != nullptr && table[k] != nullptr && w[i] > 1e-4f;
            },
            remembered);
    }
    AwakeAndDirty(remembered);
}

void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_AnimationStates)
        if (state->ShouldUse() && state->GetBlendMode() == AnimationState::kAdditive)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        BoundCurveDeprecated& bound = m_BoundCurves[k];
        const uint32_t kind = bound.GetKind();
        if (!IsTransformKind(kind))
            continue;
        if (kind == kLegacyBindTransformPosition || kind == kLegacyBindTransformScale)
        {
            Vector3f value = *static_cast<Vector3f*>(bound.targetPtr);
            bool any = false;
            for (AnimationState* state : additive)
            {
                AnimationState::Curve* table = state->GetCurves();
                if (table == nullptr || table[k] == nullptr)
                    continue;
                AnimationCurveVec3& curve = *static_cast<AnimationCurveVec3*>(table[k]);
                const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
                value += (curve.EvaluateClamp(state->GetWrappedTime()) - curve.GetKey(0).value) * w;
                any = true;
            }
            if (!any)
                continue;
            *static_cast<Vector3f*>(bound.targetPtr) = value;
            if (kind == kLegacyBindTransformScale)
                static_cast<Velto::Transform*>(bound.targetObject)->RecalculateTransformType();
            continue;
        }
        Quaternionf value = *static_cast<Quaternionf*>(bound.targetPtr);
        bool any = false;
        for (AnimationState* state : additive)
        {
            AnimationState::Curve* table = state->GetCurves();
            if (table == nullptr || table[k] == nullptr)
                continue;
            const float w = std::min(std::max(state->GetWeight(), 0.0f), 1.0f);
            const Quaternionf d = Conjugate(FirstKeyRotation(kind, table[k]))
                * EvaluateRotation(kind, table[k], state->GetWrappedTime());
            Quaternionf partial = d.w >= 0.0f ? Quaternionf(w * d.x, w * d.y, w * d.z, w * (d.w - 1.0f) + 1.0f)
                                              : Quaternionf(-w * d.x, -w * d.y, -w * d.z, w * (-d.w - 1.0f) + 1.0f);
            partial = NormalizeSafe(partial);
            value = value * partial;
            any = true;
        }
        if (any)
            *static_cast<Quaternionf*>(bound.targetPtr) = NormalizeSafe(value);
    }
}

void Animation::SendTransformChangedToCachedTransform()
{
    const int mask = m_CachedTransformMessageMask | (m_AnimatePhysics ? Velto::kAnimatedTransformChanged : 0);
    for (Velto::Transform* transform : m_CachedAffectedSendToRootTransform)
        transform->SendTransformChanged(mask);
}

// ---- one-shot sampling ----

namespace
{
const int kSampleTransformClassID = 4;
const int kSampleAnimatorClassID = 95;

AnimatorSampleFunction s_AnimatorSample = nullptr;

// Binds one curve under root into a slot of its own; false when it does not bind.
bool BindForSample(Velto::Transform& root, const char* path, int classID, const char* attribute, MonoScript* script,
    BoundCurveDeprecated& bound)
{
    CurveID id(path, classID, attribute, script, 0);
    id.CalculateHash();
    return GetAnimationBinder().BindCurve(id, bound, root);
}

Velto::Transform& SampledTransform(const BoundCurveDeprecated& bound)
{
    return *static_cast<Velto::Transform*>(bound.targetObject);
}

bool AskAnimatorToSample(Velto::GameObject& gameObject, AnimationClip& clip, float time)
{
    if (s_AnimatorSample == nullptr)
        return false;
    // The class table has no Animator row until the Animator exists: look by the stored id.
    Velto::Component* animator = gameObject.QueryComponentExactTypeImplementation(kSampleAnimatorClassID);
    return animator != nullptr && s_AnimatorSample(*animator, clip, time);
}

void WriteClipCurves(Velto::Transform& root, AnimationClip& clip, float t)
{
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() > 0
            && BindForSample(root, record.path.c_str(), kSampleTransformClassID, "m_LocalRotation", nullptr, bound))
            SampledTransform(bound).SetLocalRotation(NormalizeSafe(record.curve.EvaluateClamp(t)));
    }
    for (AnimationClip::Vector3Curve& record : clip.GetEulerCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() > 0
            && BindForSample(root, record.path.c_str(), kSampleTransformClassID, "m_LocalRotation", nullptr, bound))
        {
            const Vector3f euler = record.curve.EvaluateClamp(t) * kLegacyDegToRad;
            SampledTransform(bound).SetLocalRotation(EulerToQuaternion(euler, record.curve.GetRotationOrder()));
        }
    }
    for (AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() > 0
            && BindForSample(root, record.path.c_str(), kSampleTransformClassID, "m_LocalPosition", nullptr, bound))
            SampledTransform(bound).SetLocalPosition(record.curve.EvaluateClamp(t));
    }
    for (AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
    {
        BoundCurveDeprecated bound;
        if (record.curve.GetKeyCount() > 0
            && BindForSample(root, record.path.c_str(), kSampleTransformClassID, "m_LocalScale", nullptr, bound))
            SampledTransform(bound).SetLocalScale(record.curve.EvaluateClamp(t));
    }
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        BoundCurveDeprecated bound;
        MonoScript* script = record.script.GetInstanceID() != 0 ? static_cast<MonoScript*>(record.script) : nullptr;
        if (record.curve.GetKeyCount() > 0
            && BindForSample(root, record.path.c_str(), record.classID, record.attribute.c_str(), script, bound))
        {
            AnimationBinder::SetFloatValue(bound, record.curve.EvaluateClamp(t));
            AnimationBinder::SetValueAwakeGeneric(bound);
        }
    }
}
} // namespace

void SetAnimatorSampleFunction(AnimatorSampleFunction function)
{
    s_AnimatorSample = function;
}

AnimatorSampleFunction GetAnimatorSampleFunction()
{
    return s_AnimatorSample;
}

void SampleAnimation(Velto::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    Velto::Transform* root = gameObject.QueryComponentTransform();
    if (root == nullptr)
        return;
    const float t = static_cast<float>(WrapTime(time, clip.GetRange(), wrapMode));
    // The transform setters tell the hierarchy of each change, which is what the stored form's
    // awake call after a field write does.
    if (!AskAnimatorToSample(gameObject, clip, time))
        WriteClipCurves(*root, clip, t);
    SampleEulerHint(*root, clip, t);
}

void SampleEulerHint(Velto::Transform&, AnimationClip&, float) { }
