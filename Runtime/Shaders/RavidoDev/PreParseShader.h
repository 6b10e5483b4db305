#pragma once

#include "Runtime/Shaders/RavidoDev/ParserShader.h"

class ShaderErrors;

// Scans and parses a RavidoDev shader text into its parse tree, dropping the compiled sub-programs
// of other platforms than renderer's. Null when the text is not a shader (the reasons are in
// errors); otherwise the caller owns the tree (label Shader). Shader text is outside input: any
// bytes end in a tree or in null with errors.
RavidoDev::ParserShader* PreParseShader(const char* text, unsigned length, int renderer, ShaderErrors& errors);
