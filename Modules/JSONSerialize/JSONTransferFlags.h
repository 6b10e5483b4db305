#pragma once

#include <string>
#include <type_traits>

class VeltoStr;

// Meta flags that change JSON text: the field is left out, and 64-bit integers become hexadecimal
// text (inherited by nested fields).
enum
{
    kJSONSkipMetaFlag = 0x80000,
    kJSONHex64MetaFlag = 0x1000000
};

// Engine strings of every allocator travel as JSON strings, not as arrays of characters.
template<class T>
struct IsTextDOMString : std::false_type
{
};
template<class Allocator>
struct IsTextDOMString<std::basic_string<char, std::char_traits<char>, Allocator>> : std::true_type
{
};
template<>
struct IsTextDOMString<VeltoStr> : std::true_type
{
};
