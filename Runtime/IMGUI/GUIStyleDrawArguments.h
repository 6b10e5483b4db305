#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

// The records the managed GUIStyle hands its two table-driven draw calls, field for field as the
// managed structures lay them out (flags as 32-bit integers).
struct GUIStyleDrawArguments
{
    void* target;
    Rectf position;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};

struct GUIStyleDrawWithTextSelectionArguments
{
    void* target;
    Rectf position;
    int firstPos;
    int lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int drawSelectionAsComposition;
};
