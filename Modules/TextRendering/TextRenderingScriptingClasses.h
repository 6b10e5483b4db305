#pragma once

// The managed types and the one managed method the text calls need, and the records they copy to
// and from scripts by value.
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace TextRenderingPrivate
{
class Font;
}

// Looked up in the engine assembly on first use and again after the bridge clears its tables.
struct TextRenderingScriptingClasses
{
    // Optional: null when the assembly has no such type.
    MonoClass* characterInfo = nullptr;
    MonoClass* textGenerator = nullptr;
    MonoClass* uiCharInfo = nullptr;
    MonoClass* uiLineInfo = nullptr;
    MonoClass* uiVertex = nullptr;
    // Required: the static Font method that raises the scripts' textureRebuilt event.
    ScriptingMethodMono invokeTextureRebuilt;
};

const TextRenderingScriptingClasses& GetTextRenderingScriptingClasses();

// The scripts' CharacterInfo, field for field.
struct ScriptingCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float advance;
    int32_t size;
    int32_t style;
    bool flipped;
};

namespace TextRenderingPrivate
{
// Tells the scripts a font's atlas was rebuilt: the managed Font's InvokeTextureRebuilt_Internal
// with the font's wrapper, for fonts that scripts have seen; an exception it throws is logged and
// goes no further.
void InvokeManagedTextureRebuilt(Font& font);
} // namespace TextRenderingPrivate
