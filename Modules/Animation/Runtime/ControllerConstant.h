#pragma once

#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/StateMachineConstant.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

struct AllowNameConversions;

// The compiled controller: its layers, the state machines they play, the description of its
// parameters and their defaults. One relocatable tree, read directly and never edited.
namespace kelvora
{
namespace animation
{
enum LayerBlendingMode : int32_t
{
    kLayerBlendingModeOverride = 0,
    kLayerBlendingModeAdditive = 1
};

struct LayerConstant
{
    DECLARE_SERIALIZE(LayerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Data without these fields plays state machine 0, motion set 0, binding 0 at weight 0.
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    human::HumanPoseMask m_BodyMask;
    OffsetPtr<skeleton::SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendingModeOverride;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ControllerConstant
{
    DECLARE_SERIALIZE(ControllerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The former field names older data may carry, into the global table at start-up.
    static void InitializeClass();
    static void RegisterNameConversions(AllowNameConversions* table);

    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};
} // namespace animation
} // namespace kelvora
