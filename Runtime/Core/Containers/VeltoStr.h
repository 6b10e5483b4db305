#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString, 16>> VeltoStrBase;

// The engine string: a standard string whose storage lives under the String label. It converts
// both ways with standard strings of any other allocator, always by copying the text.
class VeltoStr : public VeltoStrBase
{
public:
    template<typename Allocator>
    using StdString = std::basic_string<char, std::char_traits<char>, Allocator>;

    using VeltoStrBase::VeltoStrBase;
    using VeltoStrBase::operator=;

    VeltoStr() noexcept { }
    VeltoStr(const VeltoStr& other) = default;
    VeltoStr(VeltoStr&& other) noexcept = default;
    VeltoStr(const VeltoStrBase& other)
        : VeltoStrBase(other)
    {
    }
    VeltoStr(VeltoStrBase&& other) noexcept
        : VeltoStrBase(std::move(other))
    {
    }
    template<typename Allocator>
    VeltoStr(const StdString<Allocator>& other)
        : VeltoStrBase(other.data(), other.size())
    {
    }

    VeltoStr& operator=(const VeltoStr& other) = default;
    VeltoStr& operator=(VeltoStr&& other) noexcept = default;

    template<typename Allocator>
    operator StdString<Allocator>() const
    {
        return StdString<Allocator>(data(), size());
    }
};

// Same-type comparisons, so that neither mixed-allocator overload below is ambiguous for them.
inline bool operator==(const VeltoStr& a, const VeltoStr& b)
{
    return static_cast<const VeltoStrBase&>(a) == static_cast<const VeltoStrBase&>(b);
}
inline bool operator!=(const VeltoStr& a, const VeltoStr& b)
{
    return !(a == b);
}

template<typename Allocator>
inline bool operator==(const VeltoStr& a, const std::basic_string<char, std::char_traits<char>, Allocator>& b)
{
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size()) == 0;
}
template<typename Allocator>
inline bool operator==(const std::basic_string<char, std::char_traits<char>, Allocator>& a, const VeltoStr& b)
{
    return b == a;
}
template<typename Allocator>
inline bool operator!=(const VeltoStr& a, const std::basic_string<char, std::char_traits<char>, Allocator>& b)
{
    return !(a == b);
}
template<typename Allocator>
inline bool operator!=(const std::basic_string<char, std::char_traits<char>, Allocator>& a, const VeltoStr& b)
{
    return !(b == a);
}

template<typename Allocator>
inline VeltoStr ToVeltoStr(const std::basic_string<char, std::char_traits<char>, Allocator>& text)
{
    return VeltoStr(text.data(), text.size());
}

namespace std
{
template<>
struct hash<VeltoStr>
{
    size_t operator()(const VeltoStr& text) const noexcept
    {
        return hash<string_view>()(string_view(text.data(), text.size()));
    }
};
} // namespace std
