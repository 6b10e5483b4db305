#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace TextRenderingPrivate
{
namespace
{
TextRenderingModule* s_Module = nullptr;

TextMeshGenerator* Private(TextRendering::TextMeshGenerator* generator)
{
    return static_cast<TextMeshGenerator*>(generator);
}

Font* Private(TextRendering::Font* font)
{
    return static_cast<Font*>(font);
}
} // namespace

TextRendering::TextMeshGenerator* TextRenderingModule::TMGenGet(const UTF16String& text, TextRendering::Font* font,
    TextAnchor anchor, TextAlignment alignment, float wordWrapWidth, float tabSize, float lineSpacing, bool richText,
    bool pixelCorrect, ColorRGBA32 color, float fontSizeScale, int fontSize, int fontStyle)
{
    return TextMeshGenerator::Get(text, Private(font), anchor, alignment, wordWrapWidth, tabSize, lineSpacing, richText,
        pixelCorrect, color, fontSizeScale, fontSize, fontStyle);
}

Vector2f TextRenderingModule::TMGenGetCursorPosition(
    TextRendering::TextMeshGenerator* generator, const RectT<float>& screenRect, int cursorIndex)
{
    return Private(generator)->GetCursorPosition(screenRect, cursorIndex);
}

int TextRenderingModule::TMGenGetCursorIndexAtPosition(
    TextRendering::TextMeshGenerator* generator, const RectT<float>& screenRect, const Vector2f& position)
{
    return Private(generator)->GetCursorIndexAtPosition(screenRect, position);
}

void TextRenderingModule::TMGenFlush()
{
    TextMeshGenerator::Flush();
}

int TextRenderingModule::FontGetNumCharactersThatFitWithinWidth(
    TextRendering::Font* font, const UTF16String& text, float width, int fontSize, unsigned fontStyle)
{
    return Private(font)->GetNumCharactersThatFitWithinWidth(text, width, fontSize, fontStyle);
}

void InitializeTextRenderingModule()
{
    if (s_Module == nullptr)
        s_Module = VELTO_NEW(TextRenderingModule, kMemFont)();
    TextRendering::SetITextRendering(s_Module);
    gPlayerLoopCallbacks.slots[kPlayerLoopTextMeshGarbageCollect] = &TextMeshGenerator::GarbageCollect;
    GlobalCallbacks::Get().afterLoadCleanup.Register(&TextMeshGenerator::Flush);
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Register(&Font::LoadAllFonts);
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Register(&TextMeshGenerator::Flush);
    SetFontTextureRebuiltCallback(&InvokeManagedTextureRebuilt);
}

void CleanupTextRenderingModule()
{
    // The registrations go too, so a module started again registers them once.
    SetFontTextureRebuiltCallback(nullptr);
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Unregister(&TextMeshGenerator::Flush);
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Unregister(&Font::LoadAllFonts);
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&TextMeshGenerator::Flush);
    if (gPlayerLoopCallbacks.slots[kPlayerLoopTextMeshGarbageCollect] == &TextMeshGenerator::GarbageCollect)
        gPlayerLoopCallbacks.slots[kPlayerLoopTextMeshGarbageCollect] = nullptr;
    TextRendering::SetITextRendering(nullptr);
    VELTO_DELETE(s_Module, kMemFont);
    s_Module = nullptr;
    TextMeshGenerator::Flush();
}
} // namespace TextRenderingPrivate
