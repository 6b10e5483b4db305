#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Byte order of stored numbers, and loads and stores of 1-, 2-, 4- and 8-byte values in either
// order from any address. The caller guarantees that the bytes are there; BoundedReader is the
// checked way to walk outside data. memcpy keeps unaligned addresses well-defined and compiles to
// one load or store, plus a byte swap when the order is not the machine's.
enum class ByteOrder
{
    kLittleEndian,
    kBigEndian
};

constexpr ByteOrder kHostByteOrder
    = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;

namespace ByteOrderDetail
{
template<size_t kSize>
struct Bits;
template<>
struct Bits<1>
{
    using Type = uint8_t;
    static Type Swap(Type value) { return value; }
};
template<>
struct Bits<2>
{
    using Type = uint16_t;
    static Type Swap(Type value) { return __builtin_bswap16(value); }
};
template<>
struct Bits<4>
{
    using Type = uint32_t;
    static Type Swap(Type value) { return __builtin_bswap32(value); }
};
template<>
struct Bits<8>
{
    using Type = uint64_t;
    static Type Swap(Type value) { return __builtin_bswap64(value); }
};
} // namespace ByteOrderDetail

// The value with its bytes in reverse order (numbers of any basic type, floats included).
template<typename T>
inline T ByteSwapped(T value)
{
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    using Bits = ByteOrderDetail::Bits<sizeof(T)>;
    typename Bits::Type bits;
    memcpy(&bits, &value, sizeof(T));
    bits = Bits::Swap(bits);
    memcpy(&value, &bits, sizeof(T));
    return value;
}

template<typename T>
inline T LoadWithByteOrder(const void* bytes, ByteOrder order)
{
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    T value;
    memcpy(&value, bytes, sizeof(T));
    return order == kHostByteOrder ? value : ByteSwapped(value);
}

template<typename T>
inline void StoreWithByteOrder(void* bytes, T value, ByteOrder order)
{
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    if (order != kHostByteOrder)
        value = ByteSwapped(value);
    memcpy(bytes, &value, sizeof(T));
}

template<typename T>
inline T LoadLittleEndian(const void* bytes)
{
    return LoadWithByteOrder<T>(bytes, ByteOrder::kLittleEndian);
}

template<typename T>
inline T LoadBigEndian(const void* bytes)
{
    return LoadWithByteOrder<T>(bytes, ByteOrder::kBigEndian);
}

template<typename T>
inline void StoreLittleEndian(void* bytes, T value)
{
    StoreWithByteOrder(bytes, value, ByteOrder::kLittleEndian);
}

template<typename T>
inline void StoreBigEndian(void* bytes, T value)
{
    StoreWithByteOrder(bytes, value, ByteOrder::kBigEndian);
}
