#pragma once

class SerializedFileWriter;

// The game skin of the default resources: row 12001, the script "GUISkin" of the engine's
// assembly, and row 11000 "GameSkin/GameSkin.guiskin", a behaviour of that script holding the
// "box", "button", "toggle", "label" and "window" styles over the skin images at rows 11001 to
// 11026, with the built-in font.
void AddBuiltinSkinResources(SerializedFileWriter& writer);
