#pragma once

#include "Runtime/Core/Math/Color.h"

// Parses a colour name ("red", case-insensitive) or "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA". out is
// opaque white first, and stays so when the text is not a colour.
bool TryParseHtmlColor(const char* text, ColorRGBA32& out);
