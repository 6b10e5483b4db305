#pragma once

#include "Runtime/Core/Math/Color.h"

class SerializedFileWriter;

// The game skin of the default resources: row 12001, the script "GUISkin" of the engine's
// assembly, and row 11000 "GameSkin/GameSkin.guiskin", a behaviour of that script holding the
// "box", "button", "toggle", "label" and "window" styles over the skin images at rows 11001 to
// 11026, with the built-in font.
void AddBuiltinSkinResources(SerializedFileWriter& writer);

// The skin's images in file order from row 11001: a flat image of the colour, or for the toggle's
// a check box whose well is that colour. The styles choose each state's text colour against them.
struct BuiltinSkinImage
{
    const char* name;
    ColorRGBA32 color;
};
const int kBuiltinSkinImageCount = 26;
extern const BuiltinSkinImage kBuiltinSkinImages[kBuiltinSkinImageCount];
const long long kFirstBuiltinSkinImageFileID = 11001;
