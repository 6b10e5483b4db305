#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace RakNet
{
// A bit buffer for building and reading messages. Bits are packed most significant first within
// each byte; whole values (integers and floats) go out in network byte order, so both ends agree
// whatever their machines. Every read checks what is left and fails without reading past the data,
// so a stream over a peer's bytes can be walked with nothing but the return values.
class BitStream
{
public:
    BitStream();
    // A stream to read the given bytes; with copyData false the caller keeps them alive and
    // unchanged while the stream lives, and writing to the stream is refused.
    BitStream(const unsigned char* data, size_t lengthInBytes, bool copyData);
    ~BitStream();

    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Empties the stream; its storage stays for the next message.
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    void ResetWritePointer();

    // Whole values, big-endian on the wire; bool is one bit.
    template<typename T>
    void Write(T value)
    {
        static_assert(std::is_arithmetic<T>::value, "a number");
        unsigned char bytes[sizeof(T)];
        memcpy(bytes, &value, sizeof(T));
        SwapToNetworkOrder(bytes, sizeof(T));
        WriteBits(bytes, sizeof(T) * 8, true);
    }
    void Write(bool value) { value ? Write1() : Write0(); }
    // Raw bytes at the current bit position.
    void Write(const char* data, size_t lengthInBytes);
    // What is left unread of the other stream, bit for bit.
    void Write(BitStream& other);
    void Write0();
    void Write1();

    // Writes the low numberOfBits of the bytes in memory order: eight bits of each whole byte, then
    // with rightAlignedBits the low (numberOfBits mod 8) bits of the last one (else its high bits).
    void WriteBits(const unsigned char* input, size_t numberOfBits, bool rightAlignedBits = true);
    // Pads the write position to the next byte, then the bytes.
    void WriteAlignedBytes(const unsigned char* input, size_t lengthInBytes);
    void AlignWriteToByteBoundary();

    template<typename T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic<T>::value, "a number");
        unsigned char bytes[sizeof(T)];
        if (!ReadBits(bytes, sizeof(T) * 8, true))
            return false;
        SwapToNetworkOrder(bytes, sizeof(T));
        memcpy(&value, bytes, sizeof(T));
        return true;
    }
    bool Read(bool& value);
    bool Read(char* output, size_t lengthInBytes);
    bool ReadBit(bool& value) { return Read(value); }
    // The inverse of WriteBits; the output's unused high bits of a right-aligned last byte are 0.
    bool ReadBits(unsigned char* output, size_t numberOfBits, bool alignBitsToRight = true);
    bool ReadAlignedBytes(unsigned char* output, size_t lengthInBytes);
    void AlignReadToByteBoundary();

    // Skips bits or bytes; false (and no move) when fewer are left.
    bool IgnoreBits(size_t numberOfBits);
    bool IgnoreBytes(size_t numberOfBytes) { return IgnoreBits(numberOfBytes * 8); }

    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    // Moves the read position; false when it lies beyond the data.
    bool SetReadOffset(size_t offset);
    const unsigned char* GetData() const { return m_Data; }

private:
    static void SwapToNetworkOrder(unsigned char* bytes, size_t size);
    // Makes room for numberOfBits more; false for a stream over borrowed bytes.
    bool Reserve(size_t numberOfBits);
    void WriteBit(bool set);

    unsigned char* m_Data;
    size_t m_Capacity;
    size_t m_BitsUsed;
    size_t m_ReadOffset;
    bool m_Owned;
};
} // namespace RakNet
