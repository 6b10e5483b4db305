#pragma once

#include "Runtime/Core/Math/ColorSpace.h"

// Makes the project's colour space the given one (-1: no player settings) while it lives, and puts
// the previous query back afterwards.
class ScopedColorSpace
{
public:
    explicit ScopedColorSpace(int colorSpace)
        : m_Previous(GetValidatedColorSpaceQuery())
        , m_PreviousCached(GetCachedActiveColorSpace())
    {
        s_ColorSpace = colorSpace;
        SetValidatedColorSpaceQuery(&Query);
    }
    ~ScopedColorSpace()
    {
        SetValidatedColorSpaceQuery(m_Previous);
        SetActiveColorSpaceForTests(m_PreviousCached);
    }
    void Set(int colorSpace) { s_ColorSpace = colorSpace; }

    ScopedColorSpace(const ScopedColorSpace&) = delete;
    ScopedColorSpace& operator=(const ScopedColorSpace&) = delete;

private:
    static bool Query(int& colorSpace)
    {
        if (s_ColorSpace == kUninitializedColorSpace)
            return false;
        colorSpace = s_ColorSpace;
        return true;
    }

    static inline int s_ColorSpace = kUninitializedColorSpace;
    ValidatedColorSpaceQuery m_Previous;
    int m_PreviousCached;
};
