#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <type_traits>

// Rectangle as origin and size, over float ("Rectf") or int ("RectInt").
template<typename T>
class RectT
{
public:
    T x, y, width, height;

    RectT()
        : x(0)
        , y(0)
        , width(0)
        , height(0)
    {
    }
    RectT(T inX, T inY, T inWidth, T inHeight)
        : x(inX)
        , y(inY)
        , width(inWidth)
        , height(inHeight)
    {
    }

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }

    // Half-open: the right and top edges are outside.
    bool Contains(const Vector2f& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    // Intersection with another rectangle, in place; an empty result keeps a zero size.
    void Clamp(const RectT& other)
    {
        T right = x + width;
        T top = y + height;
        T otherRight = other.x + other.width;
        T otherTop = other.y + other.height;
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        T newWidth = (right < otherRight ? right : otherRight) - x;
        T newHeight = (top < otherTop ? top : otherTop) - y;
        width = newWidth > T(0) ? newWidth : T(0);
        height = newHeight > T(0) ? newHeight : T(0);
    }

    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }

    static const char* GetTypeString();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the float form carries a version.
        if constexpr (std::is_same<T, float>::value)
            transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

template<>
inline const char* RectT<float>::GetTypeString()
{
    return "Rectf";
}
template<>
inline const char* RectT<int>::GetTypeString()
{
    return "RectInt";
}

typedef RectT<float> Rectf;
typedef RectT<int> RectInt;

inline bool CompareApproximately(const Rectf& a, const Rectf& b)
{
    const float e = 0.000001f;
    return CompareApproximately(a.x, b.x, e) && CompareApproximately(a.y, b.y, e)
        && CompareApproximately(a.width, b.width, e) && CompareApproximately(a.height, b.height, e);
}
