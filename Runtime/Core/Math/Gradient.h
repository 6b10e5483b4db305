#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// Gradient flattened for fast evaluation by particle and line renderers.
struct OptimizedGradient
{
    ColorRGBA32 colors[16];
    std::uint32_t times[16]; // fractions of 65,535
    std::uint32_t factors[16]; // 2^24 / segment length + 1; entry 0 unused
    int count;
};

// Up to eight colour keys and eight alpha keys; key i's r, g, b belong to colour key i and its a to
// alpha key i. Times are fractions of 65,535.
class GradientNEW
{
public:
    enum
    {
        kMaxKeys = 8
    };

    struct ColorKey
    {
        ColorRGBAf color;
        float time;
    };
    struct AlphaKey
    {
        float alpha;
        float time;
    };

    ColorRGBA32 m_Keys[kMaxKeys];
    std::uint16_t m_ColorTimes[kMaxKeys];
    std::uint16_t m_AlphaTimes[kMaxKeys];
    std::uint8_t m_NumColorKeys;
    std::uint8_t m_NumAlphaKeys;

    GradientNEW();

    ColorRGBA32 Evaluate(float t) const;

    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);
    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);
    void SwapColorKeys(int i, int j);
    void SwapAlphaKeys(int i, int j);
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // Leaves both counts at 1 (unvalidated): Evaluate then gives white, GetConstantColor the colour.
    void SetConstantColor(const ColorRGBA32& color);
    ColorRGBA32 GetConstantColor() const { return m_Keys[0]; }

    void InitializeOptimized(OptimizedGradient& out) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void SortColorKeys();
    void SortAlphaKeys();
};

template<class TransferFunction>
void GradientNEW::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = { "key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7" };
    static const char* const kColorTimeNames[kMaxKeys]
        = { "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7" };
    static const char* const kAlphaTimeNames[kMaxKeys]
        = { "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7" };
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();
    if (transfer.IsReading())
    {
        // Stored data may hold fewer than two keys or more than eight.
        if (m_NumColorKeys > kMaxKeys)
            m_NumColorKeys = kMaxKeys;
        if (m_NumAlphaKeys > kMaxKeys)
            m_NumAlphaKeys = kMaxKeys;
        // Evaluation walks the times upwards to find a segment: keys stored out of order would
        // give it a negative span.
        SortColorKeys();
        SortAlphaKeys();
        ValidateColorKeys();
        ValidateAlphaKeys();
    }
}
