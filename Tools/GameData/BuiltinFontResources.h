#pragma once

class SerializedFileWriter;

// The built-in font's four rows of the default resources: 10100 its material (named "Arial.ttf"
// by the resource table), 10101 "Font.shader" (the atlas's alpha times the vertex colour), 10102
// the dynamic font "Arial.ttf" embedding Liberation Sans Regular (metric-compatible, so games keep
// their layouts) and 10103 its atlas texture. False, with the reason printed, when the font file
// of the fonts-liberation2 package cannot be read.
bool AddBuiltinFontResources(SerializedFileWriter& writer);
