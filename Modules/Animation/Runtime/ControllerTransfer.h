#pragma once

#include "Modules/Animation/Runtime/BlendTreeConstant.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Modules/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Serialization/FieldRun.h"

// The stored forms of the controller constant's records: fields in memory order, which every
// transfer class walks alike; runs of basic fields between arrays and alignments are read at
// once where the reader can. Older layouts are only readable through their type trees; the
// conversions they need run after the fields of the record they concern.

VELTO_DECLARE_RECORD_TRAITS(kelvora::human::HumanPoseMask, "HumanPoseMask")
VELTO_DECLARE_RECORD_TRAITS(kelvora::skeleton::SkeletonMaskElement, "SkeletonMaskElement")
VELTO_DECLARE_RECORD_TRAITS(kelvora::skeleton::SkeletonMask, "SkeletonMask")

template<typename TransferFunction>
void SerializeTraits<kelvora::human::HumanPoseMask>::Transfer(
    kelvora::human::HumanPoseMask& data, TransferFunction& transfer)
{
    static const char* const kWordNames[] = { "word0", "word1", "word2" };
    for (uint32_t i = 0; i < kelvora::human::HumanPoseMask::kWordCount; ++i)
    {
        uint32_t word = data.word(i);
        transfer.Transfer(word, kWordNames[i]);
        if constexpr (TransferFunction::IsReading())
            data.setWord(i, word);
    }
}

template<typename TransferFunction>
void SerializeTraits<kelvora::skeleton::SkeletonMaskElement>::Transfer(
    kelvora::skeleton::SkeletonMaskElement& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_PathHash, "m_PathHash");
    transfer.Transfer(data.m_Weight, "m_Weight");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::skeleton::SkeletonMask>::Transfer(
    kelvora::skeleton::SkeletonMask& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.m_Data, data.m_Count, "m_Data", transfer);
}

namespace kelvora
{
namespace animation
{
template<class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_ChildThresholdArray, m_ChildCount, "m_ChildThresholdArray", transfer);
}

template<class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_NeighborArray, m_Count, "m_NeighborArray", transfer);
}

template<class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_ChildPositionArray, m_ChildCount, "m_ChildPositionArray", transfer);
    TransferOffsetPtrArray(m_ChildMagnitudeArray, m_ChildMagnitudeCount, "m_ChildMagnitudeArray", transfer);
    TransferOffsetPtrArray(m_ChildPairVectorArray, m_ChildPairVectorCount, "m_ChildPairVectorArray", transfer);
    TransferOffsetPtrArray(m_ChildPairAvgMagInvArray, m_ChildPairAvgMagInvCount, "m_ChildPairAvgMagInvArray", transfer);
    TransferOffsetPtrArray(m_ChildNeighborListArray, m_ChildNeighborListCount, "m_ChildNeighborListArray", transfer);
}

template<class TransferFunction>
void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_ChildBlendEventIDArray, m_ChildCount, "m_ChildBlendEventIDArray", transfer);
    transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
    transfer.Align();
}

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferFieldRun(
        transfer, VELTO_RUN_FIELD(m_BlendType), VELTO_RUN_FIELD(m_BlendEventID), VELTO_RUN_FIELD(m_BlendEventYID));
    TransferOffsetPtrArray(m_ChildIndices, m_ChildCount, "m_ChildIndices", transfer);
    transfer.Transfer(m_Blend1dData, "m_Blend1dData");
    transfer.Transfer(m_Blend2dData, "m_Blend2dData");
    transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_ClipID), VELTO_RUN_FIELD(m_Duration), VELTO_RUN_FIELD(m_CycleOffset),
        VELTO_RUN_FIELD(m_Mirror));
    transfer.Align();

    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first layout kept the thresholds on the node itself.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            memory::Allocator* allocator = GetTransferAllocator(transfer);
            if (m_Blend1dData.IsNull() && allocator != nullptr)
                m_Blend1dData.Set(allocator->Construct<Blend1dDataConstant>(4));
            if (!m_Blend1dData.IsNull())
                TransferOffsetPtrArray(m_Blend1dData->m_ChildThresholdArray, m_Blend1dData->m_ChildCount,
                    "m_ChildThresholdArray", transfer);
        }
    }
}

template<class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_NodeArray, m_NodeCount, "m_NodeArray", transfer);
}

template<class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    transfer.Align();
}

template<class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_LayerArray, m_LayerCount, "m_LayerArray", transfer);
    TransferOffsetPtrArray(m_StateMachineArray, m_StateMachineCount, "m_StateMachineArray", transfer);
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_DefaultValues, "m_DefaultValues");
}
} // namespace animation

namespace statemachine
{
template<class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_ConditionMode), VELTO_RUN_FIELD(m_EventID),
        VELTO_RUN_FIELD(m_EventThreshold), VELTO_RUN_FIELD(m_ExitTime));
}

template<class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray", transfer);
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_DestinationState), VELTO_RUN_FIELD(m_FullPathID),
        VELTO_RUN_FIELD(m_ID), VELTO_RUN_FIELD(m_UserID), VELTO_RUN_FIELD(m_TransitionDuration),
        VELTO_RUN_FIELD(m_TransitionOffset), VELTO_RUN_FIELD(m_ExitTime), VELTO_RUN_FIELD(m_HasExitTime),
        VELTO_RUN_FIELD(m_HasFixedDuration));
    transfer.Align();
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_InterruptionSource), VELTO_RUN_FIELD(m_OrderedInterruption),
        VELTO_RUN_FIELD(m_CanTransitionToSelf));
    transfer.Align();
}

template<class TransferFunction>
void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Destination, "m_Destination");
    TransferOffsetPtrArray(m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray", transfer);
}

template<class TransferFunction>
void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray", transfer);
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_IsEntry, "m_IsEntry");
    transfer.Align();
}

template<class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_IDArray, m_Count, "m_IDArray", transfer);
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferOffsetPtrArray(m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray", transfer);
    TransferOffsetPtrArray(m_BlendTreeConstantIndexArray, m_BlendTreeCount, "m_BlendTreeConstantIndexArray", transfer);
    TransferOffsetPtrArray(m_BlendTreeConstantArray, m_BlendTreeConstantCount, "m_BlendTreeConstantArray", transfer);
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_NameID), VELTO_RUN_FIELD(m_PathID), VELTO_RUN_FIELD(m_FullPathID),
        VELTO_RUN_FIELD(m_TagID), VELTO_RUN_FIELD(m_SpeedParamID), VELTO_RUN_FIELD(m_MirrorParamID),
        VELTO_RUN_FIELD(m_CycleOffsetParamID), VELTO_RUN_FIELD(m_Speed), VELTO_RUN_FIELD(m_CycleOffset),
        VELTO_RUN_FIELD(m_IKOnFeet), VELTO_RUN_FIELD(m_WriteDefaultValues), VELTO_RUN_FIELD(m_Loop),
        VELTO_RUN_FIELD(m_Mirror));
    transfer.Align();

    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first layout had no cycle offset worth keeping.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_CycleOffset = 0.0f;
        if (transfer.IsVersionSmallerOrEqual(2))
            TransferOlderLeafInfo(transfer);
    }
}

// Older leaves held clip ids, which the state's leaf info maps to clip indices. The leaf info is
// needed for this step only: it is read into an arena of its own, gone with this call.
template<class TransferFunction>
void StateConstant::TransferOlderLeafInfo(TransferFunction& transfer)
{
    struct LeafInfoList
    {
        uint32_t m_Count = 0;
        OffsetPtr<LeafInfoConstant> m_Array;
    };
    memory::ChainedAllocator scratch(1024, kMemTempAlloc);
    LeafInfoList* list = scratch.Construct<LeafInfoList>(4);
    if (list == nullptr)
        return;
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<memory::Allocator*>(&scratch));
    TransferOffsetPtrArray(list->m_Array, list->m_Count, "m_LeafInfoArray", transfer);
    transfer.SetUserData(previous);

    const uint32_t leafCount = list->m_Array.IsNull() ? 0 : list->m_Count;
    const uint32_t treeCount = m_BlendTreeConstantArray.IsNull() ? 0 : m_BlendTreeConstantCount;
    for (uint32_t t = 0; t < treeCount; ++t)
    {
        animation::BlendTreeConstant* tree = m_BlendTreeConstantArray[t].Get();
        const uint32_t nodeCount = tree == nullptr || tree->m_NodeArray.IsNull() ? 0 : tree->m_NodeCount;
        for (uint32_t n = 0; n < nodeCount; ++n)
        {
            animation::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            const uint32_t stored = node->m_ClipID;
            uint32_t remapped = stored;
            for (uint32_t e = 0; e < leafCount; ++e)
            {
                const LeafInfoConstant& info = list->m_Array[e];
                const uint32_t idCount = info.m_IDArray.IsNull() ? 0 : info.m_Count;
                for (uint32_t l = 0; l < idCount; ++l)
                {
                    if (info.m_IDArray[l] == stored)
                        remapped = info.m_IndexOffset + l;
                }
            }
            node->m_ClipID = remapped;
        }
    }
}

template<class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_StateConstantArray, m_StateConstantCount, "m_StateConstantArray", transfer);
    TransferOffsetPtrArray(m_AnyStateTransitionConstantArray, m_AnyStateTransitionConstantCount,
        "m_AnyStateTransitionConstantArray", transfer);
    TransferOffsetPtrArray(
        m_SelectorStateConstantArray, m_SelectorStateConstantCount, "m_SelectorStateConstantArray", transfer);
    TransferFieldRun(transfer, VELTO_RUN_FIELD(m_DefaultState), VELTO_RUN_FIELD(m_MotionSetCount));
}

template<class TransferFunction>
void StateMachineMemory::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_MotionSetAutoWeightArray, m_MotionSetCount, "m_MotionSetAutoWeightArray", transfer);
    transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
    transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
    transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
    transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
    transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
    transfer.Transfer(m_TransitionType, "m_TransitionType");
    transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
    transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
    transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
    transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
    transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
    transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
    transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
    transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
    transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
    transfer.Transfer(m_TransitionTime, "m_TransitionTime");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
    transfer.Transfer(m_InTransition, "m_InTransition");
    transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
    transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
    transfer.Transfer(m_FixedTransition, "m_FixedTransition");
    transfer.Align();
}
} // namespace statemachine

namespace animation
{
template<class TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    TransferOffsetPtrArray(m_StateMachineMemory, m_StateMachineCount, "m_StateMachineMemory", transfer);
    TransferOffsetPtrArray(m_LayerWeights, m_LayerCount, "m_LayerWeights", transfer);
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_InPlayback, "m_InPlayback");
    transfer.Align();
}
} // namespace animation
} // namespace kelvora
