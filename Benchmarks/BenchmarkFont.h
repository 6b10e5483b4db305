#pragma once

// A dynamic font embedding Liberation Sans (the fonts-liberation2 package) with an atlas texture of
// its own, as a game's font is: what the benchmarks that lay out or draw text share.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Textures/Texture2D.h"

#include <fstream>
#include <iterator>
#include <vector>

inline const char* BenchmarkFontPath()
{
    return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

inline std::vector<char> ReadBenchmarkFontFile()
{
    std::ifstream file(BenchmarkFontPath(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The font of the file's bytes at the size; FreeType and the font faces are started first. The
// caller keeps the bytes for comparisons of its own.
inline TextRenderingPrivate::Font* MakeBenchmarkFont(const std::vector<char>& bytes, int fontSize)
{
    using TextRenderingPrivate::Font;
    Font::InitializeClass();
    Texture2D* texture = TextRenderingPrivate::CreateFontObject<Texture2D>();
    Font* font = TextRenderingPrivate::CreateFontObject<Font>();
    font->SetConvertCase(Font::kDynamicFont);
    font->GetFontData() = bytes;
    font->SetFontSize(fontSize);
    font->SetTexture(PPtr<Texture>(texture));
    font->SetupDynamicFont();
    font->ResetCachedTexture();
    return font;
}
