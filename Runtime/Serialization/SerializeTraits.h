#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/ConstantString.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// How each kind of value is transferred. A class serializes through its member template
// Transfer(TransferFunction&) and names its type with DECLARE_SERIALIZE; basic values become
// TransferBasicData; containers become the sequence and map operations of the transfer classes.
#define DECLARE_SERIALIZE(TypeName)                                                                                    \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return #TypeName;                                                                                              \
    }                                                                                                                  \
    static bool MightContainPPtr()                                                                                     \
    {                                                                                                                  \
        return true;                                                                                                   \
    }

template<typename T>
struct SerializeTraits
{
    typedef T value_type;
    static const char* GetTypeString(const T*) { return T::GetTypeString(); }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    // The smallest number of stream bytes one value occupies; bounds element counts read from data.
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define VELTO_BASIC_SERIALIZE_TRAITS(Type, TypeNameLiteral)                                                            \
    template<>                                                                                                         \
    struct SerializeTraits<Type>                                                                                       \
    {                                                                                                                  \
        typedef Type value_type;                                                                                       \
        static const char* GetTypeString(const Type*) { return CommonString::TypeNameLiteral; }                        \
        static bool IsBasicType() { return true; }                                                                     \
        static bool IsContainer() { return false; }                                                                    \
        static size_t MinimumStreamSize() { return sizeof(Type); }                                                     \
        template<typename TransferFunction>                                                                            \
        static void Transfer(Type& data, TransferFunction& transfer)                                                   \
        {                                                                                                              \
            transfer.TransferBasicData(data);                                                                          \
        }                                                                                                              \
    };

VELTO_BASIC_SERIALIZE_TRAITS(bool, gLiteral_bool)
VELTO_BASIC_SERIALIZE_TRAITS(char, gLiteral_char)
VELTO_BASIC_SERIALIZE_TRAITS(signed char, gLiteral_SInt8)
VELTO_BASIC_SERIALIZE_TRAITS(unsigned char, gLiteral_UInt8)
VELTO_BASIC_SERIALIZE_TRAITS(short, gLiteral_SInt16)
VELTO_BASIC_SERIALIZE_TRAITS(unsigned short, gLiteral_UInt16)
VELTO_BASIC_SERIALIZE_TRAITS(int, gLiteral_int)
VELTO_BASIC_SERIALIZE_TRAITS(unsigned int, gLiteral_unsigned_int)
VELTO_BASIC_SERIALIZE_TRAITS(long long, gLiteral_SInt64)
VELTO_BASIC_SERIALIZE_TRAITS(unsigned long long, gLiteral_UInt64)
VELTO_BASIC_SERIALIZE_TRAITS(float, gLiteral_float)
VELTO_BASIC_SERIALIZE_TRAITS(double, gLiteral_double)
// On this 64-bit target int64_t is long; it is stored exactly like long long.
VELTO_BASIC_SERIALIZE_TRAITS(long, gLiteral_SInt64)
VELTO_BASIC_SERIALIZE_TRAITS(unsigned long, gLiteral_UInt64)
#undef VELTO_BASIC_SERIALIZE_TRAITS

// Sequence containers: the count, then each element as "data".
template<typename Container>
struct SerializeTraitsForSequence
{
    typedef typename Container::value_type value_type;
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return true; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
    }
};

template<typename T, typename Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeTraitsForSequence<std::vector<T, Allocator>>
{
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_vector; }
    // A read that changes the size leaves the capacity equal to the size.
    static void ResizeSTLStyleArray(std::vector<T, Allocator>& data, int count, MemLabelIdentifier)
    {
        const size_t wanted = static_cast<size_t>(count);
        if (wanted == data.size())
            return;
        if (wanted > data.size() && wanted == data.capacity())
        {
            data.resize(wanted);
            return;
        }
        std::vector<T, Allocator> trimmed(data.get_allocator());
        trimmed.reserve(wanted);
        const size_t kept = wanted < data.size() ? wanted : data.size();
        trimmed.insert(trimmed.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kept));
        trimmed.resize(wanted);
        data.swap(trimmed);
    }
};

template<typename T, size_t Alignment>
struct SerializeTraits<dynamic_array<T, Alignment>> : SerializeTraitsForSequence<dynamic_array<T, Alignment>>
{
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_vector; }
    static void ResizeSTLStyleArray(dynamic_array<T, Alignment>& data, int count, MemLabelIdentifier)
    {
        const uint32_t oldSize = data.size();
        data.resize_uninitialized(static_cast<uint32_t>(count));
        for (uint32_t i = oldSize; i < data.size(); ++i)
            new (&data[i]) T();
    }
    // For a read that overwrites every element: new elements are left as they are.
    static void ResizeForBulkRead(dynamic_array<T, Alignment>& data, int count, MemLabelIdentifier)
    {
        data.resize_uninitialized(static_cast<uint32_t>(count));
    }
};

// Strings: the count and characters of an array of char, then alignment to 4.
template<typename Allocator>
struct SerializeTraits<std::basic_string<char, std::char_traits<char>, Allocator>>
{
    typedef std::basic_string<char, std::char_traits<char>, Allocator> String;
    typedef char value_type;
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_string; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return true; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(String& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kHideInEditorMask);
        transfer.Align();
    }
    static void ResizeSTLStyleArray(String& data, int count, MemLabelIdentifier) { data.resize(count); }
};

template<>
struct SerializeTraits<VeltoStr> : SerializeTraits<VeltoStrBase>
{
    template<typename TransferFunction>
    static void Transfer(VeltoStr& data, TransferFunction& transfer)
    {
        SerializeTraits<VeltoStrBase>::Transfer(data, transfer);
    }
};

template<>
struct SerializeTraits<ConstantString>
{
    typedef char value_type;
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_string; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return true; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(ConstantString& data, TransferFunction& transfer)
    {
        VeltoStr text;
        if (!transfer.IsReading())
            text = data.c_str() != nullptr ? data.c_str() : "";
        SerializeTraits<VeltoStr>::Transfer(text, transfer);
        const char* current = data.c_str();
        if (transfer.IsReading() && (current == nullptr || text.compare(current) != 0))
            data.assign(text.c_str(), kMemString);
    }
};

template<typename First, typename Second>
struct SerializeTraits<std::pair<First, Second>>
{
    typedef std::pair<First, Second> value_type;
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_pair; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, CommonString::gLiteral_first);
        transfer.Transfer(data.second, CommonString::gLiteral_second);
    }
};

template<typename Map>
struct SerializeTraitsForMap
{
    typedef std::pair<typename Map::key_type, typename Map::mapped_type> value_type;
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_map; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return true; }
    static size_t MinimumStreamSize() { return 4; }
    template<typename TransferFunction>
    static void Transfer(Map& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data, kNoTransferFlags);
    }
};

template<typename Key, typename Value, typename Compare, typename Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : SerializeTraitsForMap<std::map<Key, Value, Compare, Allocator>>
{
};

template<typename Key, typename Value, typename Compare, typename Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : SerializeTraitsForMap<std::multimap<Key, Value, Compare, Allocator>>
{
};

// Whether a sequence of T may be moved as one block of bytes (basic values, native byte order).
template<typename T>
struct IsBulkTransferable
{
    static const bool value = std::is_arithmetic<T>::value && !std::is_same<T, bool>::value;
};
