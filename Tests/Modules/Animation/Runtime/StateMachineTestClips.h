#pragma once

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <vector>

// A clip of one curve lasting seconds, made for a state machine test and listed, as its animation
// set lists it, after the clips made before; the test destroys the clips it made.
inline void AddStateMachineTestClip(
    float seconds, std::vector<AnimationClip*>& clips, std::vector<kelvora::animation::AnimationSetClip>& entries)
{
    AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
    kelvora::memory::Allocator& allocator = clip->GetClipAllocator();
    kelvora::animation::Clip* runtime = kelvora::animation::CreateClipSimple(allocator);
    kelvora::animation::CreateDenseClip(runtime->m_DenseClip, 1, 0.0f, seconds, 1.0f, allocator);
    kelvora::animation::ClipMuscleConstant* constant = kelvora::animation::CreateClipMuscleConstant(runtime, allocator);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = seconds;
    clip->SetRuntimeAsset(constant, sizeof(kelvora::animation::ClipMuscleConstant));
    clips.push_back(clip);
    kelvora::animation::AnimationSetClip entry;
    entry.m_Clip = clip;
    entries.push_back(entry);
}

// The parameters of a state machine test: one of each type, named by the ids in order.
inline kelvora::ValueArrayConstant* CreateStateMachineTestValues(
    const uint32_t* types, const uint32_t* ids, uint32_t count, kelvora::memory::Allocator& allocator)
{
    kelvora::ValueArrayConstant* constant = kelvora::CreateValueArrayConstant(types, count, allocator);
    for (uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i].m_ID = ids[i];
    return constant;
}
