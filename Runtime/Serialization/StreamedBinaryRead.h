#pragma once

#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"

#include <type_traits>

// Reads the plain binary stream that the running class's transfer function produces. It never
// looks at names, types or versions. kSwap reads big-endian data on this little-endian machine.
template<bool kSwap>
class StreamedBinaryRead : public TransferBase
{
public:
    StreamedBinaryRead()
        : m_Label(kMemBaseObject)
    {
    }

    void Init(TransferInstructionFlags flags, MemLabelIdentifier label)
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_Label = label;
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    // A basic value goes straight to the stream, inlined: a record's fields are mostly basic
    // values, and their traits do nothing else.
    template<typename T>
    __attribute__((always_inline)) void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (std::is_arithmetic<T>::value)
            TransferBasicData(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    template<typename T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    // Always inlined, as the reader's own Read: records read their fields one call each.
    template<typename T>
    __attribute__((always_inline)) void TransferBasicData(T& data)
    {
        m_Cache.Read(data);
        if constexpr (kSwap)
            SwapEndianBytes(data);
    }

    // Any non-zero byte is true: a corrupt byte never becomes an invalid bool.
    __attribute__((always_inline)) void TransferBasicData(bool& data)
    {
        uint8_t byte;
        m_Cache.Read(byte);
        data = byte != 0;
    }

    // Runs of basic fields (FieldRun.h) come straight from the block when the stored byte order is
    // the machine's.
    static constexpr bool ReadsFieldRunsAtOnce() { return !kSwap; }
    __attribute__((always_inline)) bool ReadFieldRunInBlock(void* first, size_t bytes)
    {
        return m_Cache.ReadInBlock(first, bytes);
    }

    void ReadDirect(void* destination, int size) { m_Cache.Read(destination, static_cast<size_t>(size)); }
    void Align() { m_Cache.Align4Read(); }

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        uint32_t size;
        TransferBasicData(size);
        // The caller allocates this many bytes next: never more than the data still holds.
        *byteSize = m_Cache.CanReadElements(size, 1) ? size : 0;
    }

    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0)
    {
        if (byteSize == 0)
            return;
        if (data != nullptr)
            m_Cache.Read(data, byteSize);
        else
            m_Cache.Skip(byteSize);
        Align();
    }

    void TransferResourceImage(
        ActiveResourceImage kind, const char* name, StreamingInfo& info, void* data, unsigned size)
    {
        TransferBasicData(info.offset);
        TransferBasicData(info.size);
        ReadString(info.path);
        Align();
    }

    template<typename Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        int count;
        TransferBasicData(count);
        if (count == 0)
        {
            // The commonest array in records: nothing to check against the data, nothing to read.
            SerializeTraits<Container>::ResizeSTLStyleArray(data, 0, m_Label);
            return;
        }
        if (!CanReadCount(count, SerializeTraits<Element>::MinimumStreamSize()))
            count = 0;
        if constexpr (IsBulkTransferable<Element>::value)
        {
            // Basic values lie back to back in the stream: bounded copies for the whole array (the
            // count was checked against the remaining bytes), swapped as they arrive.
            ResizeForBulkRead<Container>(data, count, 0);
            const size_t bytes = static_cast<size_t>(count) * sizeof(Element);
            if (static_cast<size_t>(data.size()) != static_cast<size_t>(count))
            {
                // The container could not grow: never copy past its storage.
                m_Cache.Skip(bytes);
                return;
            }
            if (count == 0)
                return;
            Element* first = &*data.begin();
            if constexpr (kSwap && sizeof(Element) > 1)
                ReadSwapped(first, static_cast<size_t>(count));
            else
                m_Cache.Read(first, bytes);
        }
        else
        {
            SerializeTraits<Container>::ResizeSTLStyleArray(data, count, m_Label);
            for (auto it = data.begin(); it != data.end(); ++it)
                Transfer(*it, CommonString::gLiteral_data);
        }
    }

    template<typename Map>
    void TransferSTLStyleMap(Map& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Pair;
        int count;
        if (!ReadCount(count, SerializeTraits<Pair>::MinimumStreamSize()))
            count = 0;
        data.clear();
        for (int i = 0; i < count; ++i)
        {
            Pair pair;
            Transfer(pair, CommonString::gLiteral_data);
            data.insert(data.end(), std::move(pair));
        }
    }

private:
    // Containers whose traits can size them without initialising the elements (the read
    // overwrites every one) say so with ResizeForBulkRead; the others resize as usual.
    template<typename Container>
    auto ResizeForBulkRead(Container& data, int count, int)
        -> decltype(SerializeTraits<Container>::ResizeForBulkRead(data, count, kMemDefault), void())
    {
        SerializeTraits<Container>::ResizeForBulkRead(data, count, m_Label);
    }
    template<typename Container>
    void ResizeForBulkRead(Container& data, int count, long)
    {
        SerializeTraits<Container>::ResizeSTLStyleArray(data, count, m_Label);
    }

    // Copies a piece small enough to stay in the first-level cache, then swaps it there, piece by
    // piece: the values cross memory once, as in a plain copy.
    template<typename Element>
    void ReadSwapped(Element* out, size_t count)
    {
        const size_t kPieceElements = 32768 / sizeof(Element);
        while (count > 0)
        {
            const size_t piece = count < kPieceElements ? count : kPieceElements;
            m_Cache.Read(out, piece * sizeof(Element));
            SwapEndianArray(out, piece);
            out += piece;
            count -= piece;
        }
    }

    // A count from the stream is refused when negative or when its elements could not fit in
    // what remains of the data; elements of unknown size count as at least one byte each.
    __attribute__((always_inline)) bool ReadCount(int& count, size_t minimumElementSize)
    {
        TransferBasicData(count);
        return CanReadCount(count, minimumElementSize);
    }
    __attribute__((always_inline)) bool CanReadCount(int count, size_t minimumElementSize)
    {
        return m_Cache.CanReadElements(count, minimumElementSize != 0 ? minimumElementSize : 1);
    }

    template<typename String>
    void ReadString(String& text)
    {
        int length;
        if (!ReadCount(length, 1))
            length = 0;
        text.resize(static_cast<size_t>(length));
        if (length > 0)
            m_Cache.Read(&text[0], static_cast<size_t>(length));
    }

    MemLabelIdentifier m_Label;
    CachedReader m_Cache;
};
