#pragma once

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Modules/Animation/Runtime/Clip.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/RecordTraits.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// The stored forms of the animation runtime's records: the field lists every transfer class (type
// trees, streamed and safe reads, writes, remapping) walks in the same order.

// A fixed-size array stored as a "staticvector": its count, then the elements. A stored count other
// than the fixed size is damaged data: the surplus is read and dropped, a shortfall leaves the rest
// as it was.
template<typename T, int N>
struct StaticArrayTransfer
{
    T* elements;
};

template<typename T, int N>
struct SerializeTraits<StaticArrayTransfer<T, N>>
{
    typedef StaticArrayTransfer<T, N> value_type;
    static const char* GetTypeString(const void*) { return "staticvector"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return true; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(StaticArrayTransfer<T, N>& data, TransferFunction& transfer)
    {
        dynamic_array<T> scratch(kMemTempAlloc);
        scratch.assign(data.elements, data.elements + N);
        SerializeTraits<dynamic_array<T>>::Transfer(scratch, transfer);
        if (TransferFunction::IsReading())
        {
            const uint32_t kept = scratch.size() < uint32_t(N) ? scratch.size() : uint32_t(N);
            for (uint32_t i = 0; i < kept; ++i)
                data.elements[i] = scratch[i];
        }
    }
};

// A blob holds the elements in place, as the record does in memory.
template<typename T, int N, typename TransferFunction>
void TransferStaticArray(T (&elements)[N], const char* name, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsBlobWrite())
    {
        for (int i = 0; i < N; ++i)
            transfer.Transfer(elements[i], "data");
    }
    else
    {
        StaticArrayTransfer<T, N> array { elements };
        transfer.Transfer(array, name);
    }
}

// An offset-pointer array of count elements placed through the reader's allocator. A blob holds
// the count in its own field, just before the pointer, as the records lay them out.
template<typename T, typename TransferFunction>
void TransferOffsetPtrArray(OffsetPtr<T>& data, uint32_t& count, const char* name, TransferFunction& transfer)
{
    OffsetPtrArrayTransfer<T> array(data, &count, GetTransferAllocator(transfer));
    if constexpr (TransferFunction::IsBlobWrite())
    {
        uint32_t stored = array.size();
        transfer.Transfer(stored, "size");
    }
    transfer.Transfer(array, name);
}

VELTO_DECLARE_RECORD_TRAITS(math::_float4, "float4")
VELTO_DECLARE_RECORD_TRAITS(math::trsX, "xform")
VELTO_DECLARE_RECORD_TRAITS(kelvora::human::HumanGoal, "HumanGoal")
VELTO_DECLARE_RECORD_TRAITS(kelvora::hand::HandPose, "HandPose")
VELTO_DECLARE_RECORD_TRAITS(kelvora::human::HumanPose, "HumanPose")
VELTO_DECLARE_RECORD_TRAITS(kelvora::ValueConstant, "ValueConstant")
VELTO_DECLARE_RECORD_TRAITS(kelvora::ValueArrayConstant, "ValueArrayConstant")
VELTO_DECLARE_RECORD_TRAITS(kelvora::ValueArray, "ValueArray")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::StreamedClip, "StreamedClip")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::DenseClip, "DenseClip")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::ConstantClip, "ConstantClip")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::Clip, "Clip")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::ValueDelta, "ValueDelta")
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::ClipMuscleConstant, "ClipMuscleConstant")

// The bytes a reader still has for the object: what a stored size may reserve at most (no bound
// for the other transfers).
template<class TransferFunction>
size_t AnimationBytesLeftToRead(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        CachedReader& reader = transfer.GetCachedReader();
        const size_t position = reader.GetPosition();
        return reader.GetRangeEnd() > position ? reader.GetRangeEnd() - position : 0;
    }
    else
        return ~size_t(0);
}

template<typename TransferFunction>
void SerializeTraits<math::_float4>::Transfer(math::_float4& data, TransferFunction& transfer)
{
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
    transfer.Transfer(data.z, "z");
    transfer.Transfer(data.w, "w");
}

template<typename TransferFunction>
void SerializeTraits<math::trsX>::Transfer(math::trsX& data, TransferFunction& transfer)
{
    transfer.Transfer(data.t, "t");
    transfer.Transfer(data.q, "q");
    transfer.Transfer(data.s, "s");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::human::HumanGoal>::Transfer(kelvora::human::HumanGoal& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_X, "m_X");
    transfer.Transfer(data.m_WeightT, "m_WeightT");
    transfer.Transfer(data.m_WeightR, "m_WeightR");
    transfer.Transfer(data.m_HintT, "m_HintT");
    transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::hand::HandPose>::Transfer(kelvora::hand::HandPose& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_GrabX, "m_GrabX");
    TransferStaticArray(data.m_DoFArray, "m_DoFArray", transfer);
    transfer.Transfer(data.m_Override, "m_Override");
    transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(data.m_InOut, "m_InOut");
    transfer.Transfer(data.m_Grab, "m_Grab");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::human::HumanPose>::Transfer(kelvora::human::HumanPose& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_RootX, "m_RootX");
    transfer.Transfer(data.m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(data.m_LookAtWeight, "m_LookAtWeight");
    TransferStaticArray(data.m_GoalArray, "m_GoalArray", transfer);
    transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
    TransferStaticArray(data.m_DoFArray, "m_DoFArray", transfer);
    TransferStaticArray(data.m_TDoFArray, "m_TDoFArray", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::ValueConstant>::Transfer(kelvora::ValueConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_ID, "m_ID");
    transfer.Transfer(data.m_TypeID, "m_TypeID");
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_Index, "m_Index");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::ValueArrayConstant>::Transfer(
    kelvora::ValueArrayConstant& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.m_ValueArray, data.m_Count, "m_ValueArray", transfer);
}

// Bools are stored as bools: the one-byte slots hold 0 or 1 as a bool does.
template<typename TransferFunction>
void SerializeTraits<kelvora::ValueArray>::Transfer(kelvora::ValueArray& data, TransferFunction& transfer)
{
    static_assert(sizeof(bool) == sizeof(uint8_t), "bool slots are bytes");
    static_assert(sizeof(OffsetPtr<bool>) == sizeof(OffsetPtr<uint8_t>), "one offset either way");
    // Through a pointer: the optimised build refuses the type-punned reference cast outright.
    OffsetPtr<bool>* boolValues = reinterpret_cast<OffsetPtr<bool>*>(&data.m_BoolValues);
    TransferOffsetPtrArray(*boolValues, data.m_BoolCount, "m_BoolValues", transfer);
    transfer.Align();
    TransferOffsetPtrArray(data.m_IntValues, data.m_IntCount, "m_IntValues", transfer);
    TransferOffsetPtrArray(data.m_FloatValues, data.m_FloatCount, "m_FloatValues", transfer);
    TransferOffsetPtrArray(data.m_PositionValues, data.m_PositionCount, "m_PositionValues", transfer);
    TransferOffsetPtrArray(data.m_QuaternionValues, data.m_QuaternionCount, "m_QuaternionValues", transfer);
    TransferOffsetPtrArray(data.m_ScaleValues, data.m_ScaleCount, "m_ScaleValues", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::StreamedClip>::Transfer(
    kelvora::animation::StreamedClip& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.data, data.dataSize, "data", transfer);
    transfer.Transfer(data.curveCount, "curveCount");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::DenseClip>::Transfer(
    kelvora::animation::DenseClip& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_FrameCount, "m_FrameCount");
    transfer.Transfer(data.m_CurveCount, "m_CurveCount");
    transfer.Transfer(data.m_SampleRate, "m_SampleRate");
    transfer.Transfer(data.m_BeginTime, "m_BeginTime");
    TransferOffsetPtrArray(data.m_SampleArray, data.sampleCount, "m_SampleArray", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::ConstantClip>::Transfer(
    kelvora::animation::ConstantClip& data, TransferFunction& transfer)
{
    TransferOffsetPtrArray(data.data, data.curveCount, "data", transfer);
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::Clip>::Transfer(kelvora::animation::Clip& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(data.m_DenseClip, "m_DenseClip");
    transfer.Transfer(data.m_ConstantClip, "m_ConstantClip");
    transfer.Transfer(data.m_Binding, "m_Binding");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::ValueDelta>::Transfer(
    kelvora::animation::ValueDelta& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_Start, "m_Start");
    transfer.Transfer(data.m_Stop, "m_Stop");
}

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::ClipMuscleConstant>::Transfer(
    kelvora::animation::ClipMuscleConstant& data, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(data.m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(data.m_StartX, "m_StartX");
    transfer.Transfer(data.m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(data.m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(data.m_AverageSpeed, "m_AverageSpeed");
    transfer.Transfer(data.m_Clip, "m_Clip");
    transfer.Transfer(data.m_StartTime, "m_StartTime");
    transfer.Transfer(data.m_StopTime, "m_StopTime");
    transfer.Transfer(data.m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(data.m_Level, "m_Level");
    transfer.Transfer(data.m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(data.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticArray(data.m_IndexArray, "m_IndexArray", transfer);
    TransferOffsetPtrArray(data.m_ValueArrayDelta, data.m_ValueArrayDeltaCount, "m_ValueArrayDelta", transfer);
    TransferOffsetPtrArray(
        data.m_ValueArrayReferencePose, data.m_ValueArrayReferencePoseCount, "m_ValueArrayReferencePose", transfer);
    transfer.Transfer(data.m_Mirror, "m_Mirror");
    transfer.Transfer(data.m_LoopTime, "m_LoopTime");
    transfer.Transfer(data.m_LoopBlend, "m_LoopBlend");
    transfer.Transfer(data.m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(data.m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(data.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(data.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(data.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(data.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(data.m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}
