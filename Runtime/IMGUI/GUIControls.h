#pragma once

#include "Runtime/Core/Math/Rect.h"

class GUIState;
class GUIStyle;
struct GUIContent;

// The controls drawn natively, in the pattern every scripted control follows: take an id, act on
// the event type meant for it (take or release the hot control, use the event), draw on repaint.
namespace IMGUI
{
const int kButtonHint = 2001146706;
const int kToggleHint = -1784436876;

// Whether the button was clicked.
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int id);
// The new value.
bool GUIToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style);
bool GUIToggle(
    GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style, int id);
void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
} // namespace IMGUI
