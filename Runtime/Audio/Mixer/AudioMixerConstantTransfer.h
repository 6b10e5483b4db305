#pragma once

#include "Runtime/Audio/Mixer/AudioMixerConstant.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/RecordTraits.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <new>

// The stored form of the mixer constant, walked field by field by every transfer class. Readers
// place each array through the allocator in the transfer's user data; the caller checks the read
// constant (IsAudioMixerConstantSound) before anything follows its indices.
namespace audio
{
namespace mixer
{
// An array of the constant as a stored "vector". Unlike the plain offset-pointer array its elements
// are default-constructed in place, so records holding offset pointers of their own can be read.
template<typename T>
struct MixerArrayTransfer
{
    typedef T value_type;
    typedef T* iterator;

    OffsetPtr<T>& data;
    uint32_t& count;
    kelvora::memory::Allocator* allocator;

    MixerArrayTransfer(OffsetPtr<T>& array, uint32_t& elementCount, kelvora::memory::Allocator* arrayAllocator)
        : data(array)
        , count(elementCount)
        , allocator(arrayAllocator)
    {
    }

    uint32_t size() const { return data.IsNull() ? 0 : count; }
    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + size(); }

    // n default elements in place of the old ones, which are freed; without an allocator, or
    // when memory runs out, the array stays empty.
    void resize(uint32_t n)
    {
        if (n == size())
            return;
        if (allocator != nullptr && !data.IsNull())
        {
            for (T* element = begin(); element != end(); ++element)
                ReleaseMixerRecord(*element, *allocator);
            allocator->Deallocate(data);
        }
        data.Set(nullptr);
        count = 0;
        if (allocator == nullptr || n == 0 || n > 0xFFFFFFFFu / sizeof(T))
            return;
        void* block = allocator->Allocate(sizeof(T) * n, MixerArrayAlignment<T>());
        if (block == nullptr)
            return;
        T* elements = static_cast<T*>(block);
        for (uint32_t i = 0; i < n; ++i)
            new (elements + i) T();
        data.Set(elements);
        count = n;
    }
};

template<typename T, typename TransferFunction>
void TransferMixerArray(OffsetPtr<T>& data, uint32_t& count, const char* name, TransferFunction& transfer)
{
    MixerArrayTransfer<T> array(data, count, GetTransferAllocator(transfer));
    transfer.Transfer(array, name);
}

// The second array of a pair that shares the first one's count. A stored length that differs from
// that count is damage: the array is dropped and the pair left as a count without its array (all
// bits set when the count was 0), which the constant's check refuses; the first array keeps its
// own length, so freeing it stays exact.
template<typename T, typename TransferFunction>
void TransferMixerPairedArray(OffsetPtr<T>& data, uint32_t& sharedCount, const char* name, TransferFunction& transfer)
{
    uint32_t count = sharedCount;
    TransferMixerArray(data, count, name, transfer);
    if (!TransferFunction::IsReading() || count == sharedCount)
        return;
    MixerArrayTransfer<T>(data, count, GetTransferAllocator(transfer)).resize(0);
    data.Set(nullptr);
    if (sharedCount == 0)
        sharedCount = kNoIndex;
}
} // namespace mixer
} // namespace audio

template<typename T>
struct SerializeTraits<audio::mixer::MixerArrayTransfer<T>>
    : SerializeTraitsForSequence<audio::mixer::MixerArrayTransfer<T>>
{
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_vector; }
    static void ResizeSTLStyleArray(audio::mixer::MixerArrayTransfer<T>& data, int count, MemLabelIdentifier)
    {
        data.resize(count > 0 ? static_cast<uint32_t>(count) : 0);
    }
};

VELTO_DECLARE_RECORD_TRAITS(audio::mixer::GroupConstant, "GroupConstant")
VELTO_DECLARE_RECORD_TRAITS(audio::mixer::EffectConstant, "EffectConstant")
VELTO_DECLARE_RECORD_TRAITS(audio::mixer::SnapshotConstant, "SnapshotConstant")
VELTO_DECLARE_RECORD_TRAITS(audio::mixer::AudioMixerConstant, "AudioMixerConstant")

template<typename TransferFunction>
void SerializeTraits<audio::mixer::GroupConstant>::Transfer(
    audio::mixer::GroupConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.parentConstantIndex, "parentConstantIndex");
    transfer.Transfer(data.volumeIndex, "volumeIndex");
    transfer.Transfer(data.pitchIndex, "pitchIndex");
    transfer.Transfer(data.mute, "mute");
    transfer.Transfer(data.solo, "solo");
    transfer.Transfer(data.bypassEffects, "bypassEffects");
    transfer.Align();
}

template<typename TransferFunction>
void SerializeTraits<audio::mixer::EffectConstant>::Transfer(
    audio::mixer::EffectConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.type, "type");
    transfer.Transfer(data.groupConstantIndex, "groupConstantIndex");
    transfer.Transfer(data.sendTargetEffectIndex, "sendTargetEffectIndex");
    transfer.Transfer(data.wetMixLevelIndex, "wetMixLevelIndex");
    transfer.Transfer(data.prevEffectIndex, "prevEffectIndex");
    transfer.Transfer(data.bypass, "bypass");
    transfer.Align();
    audio::mixer::TransferMixerArray(data.parameterIndices, data.parameterIndexCount, "parameterIndices", transfer);
}

template<typename TransferFunction>
void SerializeTraits<audio::mixer::SnapshotConstant>::Transfer(
    audio::mixer::SnapshotConstant& data, TransferFunction& transfer)
{
    transfer.Transfer(data.nameHash, "nameHash");
    audio::mixer::TransferMixerArray(data.values, data.valueCount, "values", transfer);
    audio::mixer::TransferMixerArray(data.transitionTypes, data.transitionCount, "transitionTypes", transfer);
    audio::mixer::TransferMixerPairedArray(data.transitionIndices, data.transitionCount, "transitionIndices", transfer);
}

template<typename TransferFunction>
void SerializeTraits<audio::mixer::AudioMixerConstant>::Transfer(
    audio::mixer::AudioMixerConstant& data, TransferFunction& transfer)
{
    using audio::mixer::TransferMixerArray;
    using audio::mixer::TransferMixerPairedArray;
    TransferMixerArray(data.groups, data.groupCount, "groups", transfer);
    TransferMixerPairedArray(data.groupGUIDs, data.groupCount, "groupGUIDs", transfer);
    TransferMixerArray(data.effects, data.effectCount, "effects", transfer);
    TransferMixerPairedArray(data.effectGUIDs, data.effectCount, "effectGUIDs", transfer);
    transfer.Transfer(data.numSideChainBuffers, "numSideChainBuffers");
    TransferMixerArray(data.snapshots, data.snapshotCount, "snapshots", transfer);
    TransferMixerPairedArray(data.snapshotGUIDs, data.snapshotCount, "snapshotGUIDs", transfer);
    TransferMixerArray(data.groupNameBuffer, data.groupNameBufferSize, "groupNameBuffer", transfer);
    transfer.Align();
    TransferMixerArray(data.snapshotNameBuffer, data.snapshotNameBufferSize, "snapshotNameBuffer", transfer);
    transfer.Align();
    TransferMixerArray(
        data.pluginEffectNameBuffer, data.pluginEffectNameBufferSize, "pluginEffectNameBuffer", transfer);
    transfer.Align();
    TransferMixerArray(data.exposedParameterNames, data.exposedParameterCount, "exposedParameterNames", transfer);
    TransferMixerPairedArray(
        data.exposedParameterIndices, data.exposedParameterCount, "exposedParameterIndices", transfer);
}
