#pragma once

#include "Runtime/Core/Math/Rect.h"

// How GUI controls are drawn. For now only the clip rect every GUI draw is cut to.
class GUIStyle
{
public:
    // Stores the rect and hands the GUI shaders the matrix that maps it into their clip texture.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();
};
