#pragma once

#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A cursor over bytes that came from outside (files, archives, downloads): every read checks
// what is left before it touches memory. A read that does not fit yields zeros, leaves the
// cursor where it was and sets a failure that sticks: every later read fails the same way. A
// parser may therefore read a run of fields and look at Failed() once before it uses them.
//
// Numbers are read in the reader's byte order, or in an order named at the call. Nothing here
// allocates or logs; what a failure means is the caller's to say.
class BoundedReader
{
public:
    BoundedReader(const void* data, size_t size, ByteOrder order = ByteOrder::kLittleEndian)
        : m_Begin(static_cast<const uint8_t*>(data))
        , m_Cursor(m_Begin)
        , m_End(m_Begin + size)
        , m_Order(order)
        , m_Failed(false)
    {
    }
    // The bytes from begin up to (not including) end; end must not lie before begin.
    static BoundedReader Between(const uint8_t* begin, const uint8_t* end, ByteOrder order = ByteOrder::kLittleEndian)
    {
        return BoundedReader(begin, static_cast<size_t>(end - begin), order);
    }

    // A 1-, 2-, 4- or 8-byte value (integer, float or enum) in the reader's byte order.
    template<typename T>
    T Read()
    {
        return ReadInOrder<T>(m_Order);
    }
    // The same, into value; false when this or an earlier read failed.
    template<typename T>
    bool Read(T& value)
    {
        value = ReadInOrder<T>(m_Order);
        return !m_Failed;
    }
    template<typename T>
    T ReadLittleEndian()
    {
        return ReadInOrder<T>(ByteOrder::kLittleEndian);
    }
    template<typename T>
    T ReadBigEndian()
    {
        return ReadInOrder<T>(ByteOrder::kBigEndian);
    }
    template<typename T>
    T ReadInOrder(ByteOrder order)
    {
        if (!Fits(sizeof(T)))
        {
            m_Failed = true;
            return T();
        }
        const T value = LoadWithByteOrder<T>(m_Cursor, order);
        m_Cursor += sizeof(T);
        return value;
    }

    // Copies size raw bytes; on failure the destination receives zeros.
    bool ReadBytes(void* destination, size_t size)
    {
        const uint8_t* bytes = Take(size);
        if (m_Failed)
        {
            if (size != 0)
                memset(destination, 0, size);
            return false;
        }
        if (size != 0)
            memcpy(destination, bytes, size);
        return true;
    }
    // The next size bytes, in place, and moves past them; check Failed() (an empty take from an
    // empty reader may be null).
    const uint8_t* Take(size_t size)
    {
        if (!Fits(size))
        {
            m_Failed = true;
            return nullptr;
        }
        const uint8_t* bytes = m_Cursor;
        m_Cursor += size;
        return bytes;
    }
    bool Skip(size_t size)
    {
        Take(size);
        return !m_Failed;
    }
    // Moves on until the position (counted from the first byte) is a multiple of alignment, a
    // power of two; fails when the padding does not fit.
    bool Align(size_t alignment)
    {
        const size_t position = Position();
        return Skip(((position + alignment - 1) & ~(alignment - 1)) - position);
    }
    // A zero-terminated string that must end before the last byte: text points at it in place,
    // length excludes the zero. On failure text is "" and the cursor stays.
    bool ReadCString(const char*& text, size_t& length)
    {
        const void* zero = Fits(1) ? memchr(m_Cursor, 0, Remaining()) : nullptr;
        if (zero == nullptr)
        {
            m_Failed = true;
            text = "";
            length = 0;
            return false;
        }
        text = reinterpret_cast<const char*>(m_Cursor);
        length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - m_Cursor);
        m_Cursor += length + 1;
        return true;
    }

    // Whether count records of recordSize bytes could still follow: lets a parser refuse a stored
    // count before it allocates for it. Changes nothing.
    bool HasRoomFor(uint64_t count, size_t recordSize) const
    {
        return !m_Failed && (recordSize == 0 || Remaining() / recordSize >= count);
    }

    // Marks the input as bad (a value the parser refuses); sticky like a failed read.
    void Fail() { m_Failed = true; }
    bool Failed() const { return m_Failed; }
    bool IsAtEnd() const { return m_Cursor == m_End; }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Cursor); }
    size_t Position() const { return static_cast<size_t>(m_Cursor - m_Begin); }
    const uint8_t* Cursor() const { return m_Cursor; }
    const uint8_t* Begin() const { return m_Begin; }
    const uint8_t* End() const { return m_End; }
    ByteOrder Order() const { return m_Order; }

private:
    bool Fits(size_t size) const { return !m_Failed && size <= Remaining(); }

    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    ByteOrder m_Order;
    bool m_Failed;
};
