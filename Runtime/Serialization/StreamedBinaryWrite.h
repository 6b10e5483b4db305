#pragma once

#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"

// Writes the plain binary stream; kSwap writes big-endian data.
template<bool kSwap>
class StreamedBinaryWrite : public TransferBase
{
public:
    StreamedBinaryWrite()
        : m_Target(BuildTargetSelection::NoTarget())
    {
    }

    void Init(TransferInstructionFlags flags, BuildTargetSelection target)
    {
        m_Flags = flags;
        m_Target = target;
        m_UserData = nullptr;
    }

    // Continues an existing writer; the usage tag and global build data are not kept.
    void Init(const CachedWriter& writer, TransferInstructionFlags flags, BuildTargetSelection target,
        const BuildUsageTag& usage, const GlobalBuildData& global)
    {
        Init(flags, target);
        m_Cache = writer;
    }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    BuildTargetSelection GetBuildTarget() const { return m_Target; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    template<typename T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<typename T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<typename T>
    void TransferBasicData(T& data)
    {
        if constexpr (kSwap)
        {
            T copy = data;
            SwapEndianBytes(copy);
            m_Cache.Write(copy);
        }
        else
        {
            m_Cache.Write(data);
        }
    }

    void Align() { m_Cache.Align4Write(); }

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        uint32_t size = *byteSize;
        TransferBasicData(size);
    }

    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0)
    {
        if (byteSize != 0)
            m_Cache.Write(data, byteSize);
        Align();
    }

    void TransferResourceImage(
        ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size)
    {
        TransferBasicData(info.offset);
        TransferBasicData(info.size);
        int length = static_cast<int>(info.path.size());
        TransferBasicData(length);
        for (char c : info.path)
            m_Cache.Write(c);
        Align();
    }

    template<typename Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        int count = static_cast<int>(data.size());
        TransferBasicData(count);
        if (count == 0)
            return;
        if constexpr (IsBulkTransferable<Element>::value && !kSwap)
        {
            m_Cache.Write(&*data.begin(), static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (auto it = data.begin(); it != data.end(); ++it)
                Transfer(*it, CommonString::gLiteral_data);
        }
    }

    template<typename Map>
    void TransferSTLStyleMap(Map& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        int count = static_cast<int>(data.size());
        TransferBasicData(count);
        for (auto it = data.begin(); it != data.end(); ++it)
        {
            Pair pair(it->first, it->second);
            Transfer(pair, CommonString::gLiteral_data);
        }
    }

private:
    CachedWriter m_Cache;
    BuildTargetSelection m_Target;
};
