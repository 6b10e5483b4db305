#pragma once

#include "Tools/DataWriter/ShaderDataWriter.h"

#include <string>

// OpenGL ES 3 devices take only "gles3 " sub-programs: the builder's GLSL ES 1.00 programs in
// GLSL ES 3.00 form, so one shader draws at every level.
namespace GlslES3Entries
{
// The entry as GLSL ES 3.00 (program type 4): inputs and outputs, texture look-ups and the
// fragment colour renamed, the level-of-detail and shadow-sampler extensions dropped (they are core
// there).
ShaderDataWriter::GpuProgramEntry MakeES3Entry(const ShaderDataWriter::GpuProgramEntry& es2);
// A pass of that state whose two stages run blob entry es2Index on OpenGL ES 2 and es3Index on 3.
std::string DualPassText(const std::string& state, int es2Index, int es3Index);
} // namespace GlslES3Entries
