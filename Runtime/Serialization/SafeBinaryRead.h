#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TypeTree.h"

class SafeBinaryRead;
typedef bool (*ConversionFunction)(void* data, SafeBinaryRead& transfer);

// Reads an object whose stored layout may differ from the running class: every field asked for
// is looked up by name in the stored type tree, its position computed from the stored sizes,
// and a field stored with another type goes through a registered converter.
class SafeBinaryRead : public TransferBase
{
public:
    enum
    {
        kNotFound = 0,
        kMatchesType = 1,
        kFastPathMatchesType = 2,
        kNeedConversion = -1
    };

    struct StackedInfo
    {
        TypeTreeIterator type;
        const char* currentTypeName;
        long long bytePosition;
        int version;
        long long cachedBytePosition;
        TypeTreeIterator cachedIterator;
    };

    struct ArrayPositionInfo
    {
        long long arrayPosition;
        long long cachedBytePosition;
        long long cachedArrayPosition;
    };

    SafeBinaryRead();
    ~SafeBinaryRead();

    void Init(const TypeTreeIterator& oldBaseType, long long bytePosition, long long byteSize,
        TransferInstructionFlags flags, MemLabelIdentifier label);
    void Init(SafeBinaryRead& parent);
    void OverrideRootTypeName(const char* name);
    void SetNameConversionOverride(const AllowNameConversions* table) { m_AllowNameConversions = table; }

    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsSafeBinaryRead() { return true; }
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool ignoreTypeName);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int& size);
    void EndArrayTransfer();
    void Walk(const TypeTreeIterator& node, long long* bytePosition);

    template<typename T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), flags);
    }

    template<typename T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = 0)
    {
        ConversionFunction converter;
        const int result = BeginTransfer(name, typeName, &converter, IgnoresTypeName(typeName));
        if (result == kNotFound)
            return;
        if (result > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }

    template<typename T>
    void TransferBasicData(T& data)
    {
        m_Cache.Read(data, static_cast<size_t>(m_StackInfo.back().bytePosition));
        if (ConvertEndianess())
            SwapEndianBytes(data);
    }

    void TransferBasicData(bool& data)
    {
        uint8_t byte;
        m_Cache.Read(byte, static_cast<size_t>(m_StackInfo.back().bytePosition));
        data = byte != 0;
    }

    // Positions come from the tree: nothing to align.
    void Align() { }

    template<typename Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        int count = static_cast<int>(data.size());
        if (!BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, count))
            return;
        SerializeTraits<Container>::ResizeSTLStyleArray(data, count, m_Label);
        if (count > 0)
        {
            Element probe {};
            const char* elementType = SerializeTraits<Element>::GetTypeString(&probe);
            ConversionFunction converter;
            const int result
                = BeginTransfer(CommonString::gLiteral_data, elementType, &converter, IgnoresTypeName(elementType));
            if (result == kFastPathMatchesType && ReadBasicArrayInOneCopy(data))
            {
                EndTransfer();
            }
            else if (result == kFastPathMatchesType)
            {
                const long long start = m_StackInfo.back().bytePosition;
                const long long size = m_StackInfo.back().type.GetNode().m_ByteSize;
                int index = 0;
                for (auto it = data.begin(); it != data.end(); ++it, ++index)
                {
                    StackedInfo& info = m_StackInfo.back();
                    info.bytePosition = start + index * size;
                    info.cachedBytePosition = info.bytePosition;
                    info.cachedIterator = info.type.Children();
                    SerializeTraits<Element>::Transfer(*it, *this);
                }
                EndTransfer();
            }
            else
            {
                if (result != kNotFound)
                    EndTransfer();
                m_PositionInArray.back().arrayPosition = 0;
                for (auto it = data.begin(); it != data.end(); ++it)
                    Transfer(*it, CommonString::gLiteral_data);
            }
        }
        EndArrayTransfer();
    }

    template<typename Map>
    void TransferSTLStyleMap(Map& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        int count = static_cast<int>(data.size());
        if (!BeginArrayTransfer(CommonString::gLiteral_Array, CommonString::gLiteral_Array, count))
            return;
        data.clear();
        for (int i = 0; i < count; ++i)
        {
            Pair pair {};
            Transfer(pair, CommonString::gLiteral_data);
            data.insert(data.end(), std::move(pair));
        }
        EndArrayTransfer();
    }

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0);
    void TransferResourceImage(
        ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size);

    void SetVersion(int version);
    bool IsOldVersion(int version) const;
    bool IsCurrentVersion() const;
    bool IsVersionSmallerOrEqual(int version) const;

    // The converter table, keyed by (stored type, requested type).
    static void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction converter);
    static ConversionFunction FindConverter(const char* storedType, const char* requestedType);
    static void CleanupConverterTable();
    static size_t GetConverterCount();

    // Containers and references are matched by name alone; their stored type names vary.
    static bool IgnoresTypeName(const char* typeName);

private:
    // Basic values stored with the requested type lie back to back from the element's position:
    // one bounded copy for the whole array, then a swap in place. False when the elements are
    // not of that kind, so the caller reads them one by one.
    template<typename Container>
    bool ReadBasicArrayInOneCopy(Container& data)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        if constexpr (IsBulkTransferable<Element>::value)
        {
            const StackedInfo& element = m_StackInfo.back();
            if (element.type.GetNode().m_ByteSize != static_cast<int>(sizeof(Element)) || data.size() == 0)
                return false;
            Element* first = &*data.begin();
            const size_t count = static_cast<size_t>(data.size());
            m_Cache.SetPosition(static_cast<size_t>(element.bytePosition));
            m_Cache.Read(first, count * sizeof(Element));
            if constexpr (sizeof(Element) > 1)
            {
                if (ConvertEndianess())
                {
                    for (size_t i = 0; i < count; ++i)
                        SwapEndianBytes(first[i]);
                }
            }
            return true;
        }
        else
        {
            return false;
        }
    }

    MemLabelIdentifier m_Label;
    CachedReader m_Cache;
    long long m_BaseBytePosition;
    long long m_BaseByteSize;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<StackedInfo> m_StackInfo;
    dynamic_array<ArrayPositionInfo> m_PositionInArray;
    bool m_DidReadLastProperty;
    const AllowNameConversions* m_AllowNameConversions;
};

void InitializeStdConverters();
void CleanupStdConverters();
