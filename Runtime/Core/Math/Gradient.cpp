#include "Runtime/Core/Math/Gradient.h"

GradientNEW::GradientNEW()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

// Finds the segment of w among count times and returns its blend factor in 0..256.
static unsigned SegmentFactor(const std::uint16_t* times, int count, unsigned w, int& right)
{
    unsigned first = times[0];
    unsigned last = times[count - 1];
    unsigned clamped = w < first ? first : (w > last ? last : w);
    right = count - 1;
    for (int i = 1; i < count; ++i)
        if (clamped <= times[i])
        {
            right = i;
            break;
        }
    unsigned t0 = times[right - 1];
    unsigned t1 = times[right];
    unsigned span = t1 == t0 ? 1u : t1 - t0;
    return ((clamped - t0) * 65536u / span) >> 8;
}

ColorRGBA32 GradientNEW::Evaluate(float t) const
{
    unsigned w = NormalizedToWord(t);
    ColorRGBA32 result(255, 255, 255, 255);

    if (m_NumColorKeys >= 2)
    {
        int right;
        unsigned f = SegmentFactor(m_ColorTimes, m_NumColorKeys, w, right);
        result = Lerp(m_Keys[right - 1], m_Keys[right], static_cast<int>(f));
    }

    if (m_NumAlphaKeys >= 2)
    {
        int right;
        unsigned f = SegmentFactor(m_AlphaTimes, m_NumAlphaKeys, w, right);
        int a0 = m_Keys[right - 1].a;
        int a1 = m_Keys[right].a;
        int delta = (a1 - a0) * static_cast<int>(f);
        int step = delta >= 0 ? delta / 256 : -((-delta + 255) / 256);
        result.a = static_cast<std::uint8_t>(a0 + step);
    }
    return result;
}

void GradientNEW::SwapColorKeys(int i, int j)
{
    ColorRGBA32 ki = m_Keys[i];
    ColorRGBA32 kj = m_Keys[j];
    m_Keys[i] = ColorRGBA32(kj.r, kj.g, kj.b, ki.a);
    m_Keys[j] = ColorRGBA32(ki.r, ki.g, ki.b, kj.a);
    std::uint16_t t = m_ColorTimes[i];
    m_ColorTimes[i] = m_ColorTimes[j];
    m_ColorTimes[j] = t;
}

void GradientNEW::SwapAlphaKeys(int i, int j)
{
    std::uint8_t a = m_Keys[i].a;
    m_Keys[i].a = m_Keys[j].a;
    m_Keys[j].a = a;
    std::uint16_t t = m_AlphaTimes[i];
    m_AlphaTimes[i] = m_AlphaTimes[j];
    m_AlphaTimes[j] = t;
}

// Gnome sort: few keys, and equal times keep their order.
template<typename Swap>
static void GnomeSort(const std::uint16_t* times, int count, Swap swap)
{
    int j = 0;
    while (j + 1 < count)
    {
        if (times[j + 1] < times[j])
        {
            swap(j, j + 1);
            if (j > 0)
                --j;
        }
        else
            ++j;
    }
}

void GradientNEW::SortColorKeys()
{
    GnomeSort(m_ColorTimes, m_NumColorKeys, [this](int i, int j) { SwapColorKeys(i, j); });
}

void GradientNEW::SortAlphaKeys()
{
    GnomeSort(m_AlphaTimes, m_NumAlphaKeys, [this](int i, int j) { SwapAlphaKeys(i, j); });
}

void GradientNEW::ValidateColorKeys()
{
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1] = ColorRGBA32(m_Keys[0].r, m_Keys[0].g, m_Keys[0].b, m_Keys[1].a);
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
}

void GradientNEW::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void GradientNEW::SetColorKeys(const ColorKey* keys, int count)
{
    int n = count < kMaxKeys ? count : kMaxKeys;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = static_cast<std::uint8_t>(NormalizedToByte(keys[i].color.r));
        m_Keys[i].g = static_cast<std::uint8_t>(NormalizedToByte(keys[i].color.g));
        m_Keys[i].b = static_cast<std::uint8_t>(NormalizedToByte(keys[i].color.b));
        m_ColorTimes[i] = static_cast<std::uint16_t>(NormalizedToWord(keys[i].time));
    }
    m_NumColorKeys = static_cast<std::uint8_t>(n);
    SortColorKeys();
    ValidateColorKeys();
}

void GradientNEW::SetAlphaKeys(const AlphaKey* keys, int count)
{
    int n = count < kMaxKeys ? count : kMaxKeys;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = static_cast<std::uint8_t>(NormalizedToByte(keys[i].alpha));
        m_AlphaTimes[i] = static_cast<std::uint16_t>(NormalizedToWord(keys[i].time));
    }
    m_NumAlphaKeys = static_cast<std::uint8_t>(n);
    SortAlphaKeys();
    ValidateAlphaKeys();
}

void GradientNEW::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void GradientNEW::SetConstantColor(const ColorRGBA32& color)
{
    m_Keys[0] = color;
    m_NumColorKeys = 1;
    m_NumAlphaKeys = 1;
}

void GradientNEW::InitializeOptimized(OptimizedGradient& out) const
{
    std::uint16_t times[2 * kMaxKeys];
    int k = 0;
    for (int i = 0; i < m_NumColorKeys; ++i)
        times[k++] = m_ColorTimes[i];
    for (int i = 0; i < m_NumAlphaKeys; ++i)
        times[k++] = m_AlphaTimes[i];

    // Remove duplicates by moving the last entry into their place.
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k;)
        {
            if (times[j] == times[i])
                times[j] = times[--k];
            else
                ++j;
        }

    GnomeSort(times, k,
        [&times](int i, int j)
        {
            std::uint16_t t = times[i];
            times[i] = times[j];
            times[j] = t;
        });

    for (int j = 0; j < k; ++j)
    {
        out.times[j] = times[j];
        out.colors[j] = Evaluate(static_cast<float>(times[j] / 65535.0));
    }
    out.count = k;
    for (int l = 1; l < k; ++l)
    {
        std::uint32_t span = times[l] == times[l - 1] ? 1u : static_cast<std::uint32_t>(times[l] - times[l - 1]);
        out.factors[l] = 16777216u / span + 1u;
    }
}
