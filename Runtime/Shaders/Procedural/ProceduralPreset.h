#pragma once

#include <string>
#include <vector>

// The preset text of a procedural material: one element per line, read by searching each line
// for attribute names (not an XML parser).

// The text from position up to the next newline or the end; position moves past the newline.
std::string ProceduralPreset_getLine(std::string::const_iterator& position, const std::string& text);
// The comma-separated values of attribute="..." in line (an empty value between two commas
// counts, a trailing empty one does not); 0 when the attribute is not followed by =".
int ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& attribute, std::string line);
