#pragma once

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"

// The stored forms of the avatar constant and every record inside it.
VELTO_DECLARE_RECORD_TRAITS(kelvora::skeleton::Node, "Node")
VELTO_DECLARE_RECORD_TRAITS(math::Limit, "Limit")
VELTO_DECLARE_RECORD_TRAITS(math::Axes, "Axes")
VELTO_DECLARE_RECORD_TRAITS(kelvora::skeleton::Skeleton, "Skeleton")
VELTO_DECLARE_RECORD_TRAITS(kelvora::skeleton::SkeletonPose, "SkeletonPose")
VELTO_DECLARE_RECORD_TRAITS(kelvora::human::Handle, "Handle")
VELTO_DECLARE_RECORD_TRAITS(math::Collider, "Collider")
VELTO_DECLARE_RECORD_TRAITS(kelvora::hand::Hand, "Hand")
VELTO_DECLARE_RECORD_TRAITS(kelvora::human::Human, "Human")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::AvatarConstant, "AvatarConstant")

// A signed field stored as "unsigned int".
template<typename TransferFunction>
void TransferAsUnsigned(int32_t& value, const char* name, TransferFunction& transfer)
{
    uint32_t stored = static_cast<uint32_t>(value);
    transfer.Transfer(stored, name);
    value = static_cast<int32_t>(stored);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::skeleton::Node>::Transfer(kelvora::skeleton::Node& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_ParentId, "m_ParentId");
    transfer.Transfer(data.m_AxesId, "m_AxesId");
}

template<typename TransferFunction>
void SerializeTraits<math::Limit>::Transfer(math::Limit& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_Min, "m_Min");
    transfer.Transfer(data.m_Max, "m_Max");
}

template<typename TransferFunction>
void SerializeTraits<math::Axes>::Transfer(math::Axes& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_PreQ, "m_PreQ");
    transfer.Transfer(data.m_PostQ, "m_PostQ");
    transfer.Transfer(data.m_Sgn, "m_Sgn");
    transfer.Transfer(data.m_Limit, "m_Limit");
    transfer.Transfer(data.m_Length, "m_Length");
    transfer.Transfer(data.m_Type, "m_Type");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::skeleton::Skeleton>::Transfer(
    kelvora::skeleton::Skeleton& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.m_Node, data.m_Count, "m_Node", transfer);
    if constexpr (TransferFunction::IsBlobWrite())
    {
        // In a blob the ids follow the nodes' count, which is theirs too.
        OffsetPtrArrayTransfer<uint32_t> ids(data.m_ID, &data.m_Count);
        transfer.Transfer(ids, "m_ID");
    }
    else
    {
        // Nodes and ids share one count: the ids are read with a count of their own, and a reader
        // keeps only as many nodes as both arrays hold.
        uint32_t idCount = TransferFunction::IsReading() ? 0 : data.m_Count;
        TransferOffsetPtrArray(data.m_ID, idCount, "m_ID", transfer);
        if (TransferFunction::IsReading() && idCount < data.m_Count)
            data.m_Count = idCount;
    }
    TransferOffsetPtrArray(data.m_AxesArray, data.m_AxesCount, "m_AxesArray", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::skeleton::SkeletonPose>::Transfer(
    kelvora::skeleton::SkeletonPose& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.m_X, data.m_Count, "m_X", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::human::Handle>::Transfer(kelvora::human::Handle& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_X, "m_X");
    TransferAsUnsigned(data.m_ParentHumanIndex, "m_ParentHumanIndex", transfer);
    transfer.Transfer(data.m_ID, "m_ID");
}

template<typename TransferFunction>
void SerializeTraits<math::Collider>::Transfer(math::Collider& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_X, "m_X");
    TransferAsUnsigned(data.m_Type, "m_Type", transfer);
    TransferAsUnsigned(data.m_XMotionType, "m_XMotionType", transfer);
    TransferAsUnsigned(data.m_YMotionType, "m_YMotionType", transfer);
    TransferAsUnsigned(data.m_ZMotionType, "m_ZMotionType", transfer);
    transfer.Transfer(data.m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(data.m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(data.m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(data.m_MaxLimitZ, "m_MaxLimitZ");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::hand::Hand>::Transfer(kelvora::hand::Hand& data, TransferFunction& transfer)
{
    TransferStaticArray(data.m_HandBoneIndex, "m_HandBoneIndex", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::human::Human>::Transfer(kelvora::human::Human& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_RootX, "m_RootX");
    transfer.Transfer(data.m_Skeleton, "m_Skeleton");
    transfer.Transfer(data.m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(data.m_LeftHand, "m_LeftHand");
    transfer.Transfer(data.m_RightHand, "m_RightHand");
    TransferOffsetPtrArray(data.m_Handles, data.m_HandlesCount, "m_Handles", transfer);
    TransferOffsetPtrArray(data.m_ColliderArray, data.m_ColliderCount, "m_ColliderArray", transfer);
    TransferStaticArray(data.m_HumanBoneIndex, "m_HumanBoneIndex", transfer);
    TransferStaticArray(data.m_HumanBoneMass, "m_HumanBoneMass", transfer);
    TransferStaticArray(data.m_ColliderIndex, "m_ColliderIndex", transfer);
    transfer.Transfer(data.m_Scale, "m_Scale");
    transfer.Transfer(data.m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(data.m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(data.m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(data.m_LegTwist, "m_LegTwist");
    transfer.Transfer(data.m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(data.m_LegStretch, "m_LegStretch");
    transfer.Transfer(data.m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(data.m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(data.m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(data.m_HasTDoF, "m_HasTDoF");
    transfer.Align();
}

// The version written; old-data tests write older ones.
inline int& AvatarConstantWriteVersion()
{
    static int s_Version = 3;
    return s_Version;
}

// The stored version the last type-tree read of a constant on this thread found (3 for the others).
inline int& AvatarConstantReadVersion()
{
    static thread_local int s_Version = 3;
    return s_Version;
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::AvatarConstant>::Transfer(
    kelvora::animation::AvatarConstant& data, TransferFunction& transfer)
{
    transfer.SetVersion(AvatarConstantWriteVersion());
    transfer.Transfer(data.m_AvatarSkeleton, "m_AvatarSkeleton");
    transfer.Transfer(data.m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    transfer.Transfer(data.m_DefaultPose, "m_DefaultPose");
    TransferOffsetPtrArray(data.m_SkeletonNameIDArray, data.m_SkeletonNameIDCount, "m_SkeletonNameIDArray", transfer);
    transfer.Transfer(data.m_Human, "m_Human");
    TransferOffsetPtrArray(
        data.m_HumanSkeletonIndexArray, data.m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexArray", transfer);
    TransferOffsetPtrArray(data.m_HumanSkeletonReverseIndexArray, data.m_HumanSkeletonReverseIndexCount,
        "m_HumanSkeletonReverseIndexArray", transfer);
    transfer.Transfer(data.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(data.m_RootMotionBoneX, "m_RootMotionBoneX");
    transfer.Transfer(data.m_RootMotionSkeleton, "m_RootMotionSkeleton");
    transfer.Transfer(data.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TransferOffsetPtrArray(data.m_RootMotionSkeletonIndexArray, data.m_RootMotionSkeletonIndexCount,
        "m_RootMotionSkeletonIndexArray", transfer);
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
        AvatarConstantReadVersion()
            = transfer.IsVersionSmallerOrEqual(1) ? 1 : (transfer.IsVersionSmallerOrEqual(2) ? 2 : 3);
}
