#pragma once

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Textures/Texture2D.h"

#include <fstream>
#include <iterator>

// The font the builder embeds (Liberation Sans), dynamic at size 16 over an atlas texture of its
// own, for drawing on the system's driver. The caller keeps and destroys both, the font before
// FreeType stops.
inline TextRenderingPrivate::Font* MakeEmbeddedDynamicFont(Texture2D*& atlas)
{
    std::ifstream file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
    atlas = TextRenderingPrivate::CreateFontObject<Texture2D>();
    TextRenderingPrivate::Font* font = TextRenderingPrivate::CreateFontObject<TextRenderingPrivate::Font>();
    font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    font->GetFontData().assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    font->SetFontSize(16);
    font->SetTexture(PPtr<Texture>(atlas));
    font->SetupDynamicFont();
    font->ResetCachedTexture();
    return font;
}
