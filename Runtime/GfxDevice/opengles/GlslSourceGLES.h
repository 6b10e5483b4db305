#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <string>
#include <vector>

class ChannelAssigns;

// The text work on a shader compiler's GLSL before any GL call: splitting one text into its
// stages, the driver patches, and the vertex inputs a vertex text binds. Everything here reads
// the capability record but never GL, so game-data texts can be checked without a context.

// The five stage texts of one program source, each trimmed; an absent stage is empty.
struct GlslStageSources
{
    std::string vertex;
    std::string fragment;
    std::string geometry;
    std::string hull;
    std::string domain;
};

// Splits the "#ifdef VERTEX" / "#ifdef FRAGMENT" / ... blocks from the shared text around them:
// each stage is the shared part followed by its block.
GlslStageSources SplitGLSLStages(const std::string& source);

// The preamble is the leading white space and the lines starting with "#" (versions, extensions,
// defines); head gets it and tail the rest.
void SplitGLSLPreamble(const std::string& text, std::string& head, std::string& tail);
// After the preamble: a clamp defined through min and max, for drivers whose clamp is broken.
std::string InsertDefineAfterVersion(const std::string& text);
// Adreno's OpenGL ES 3.0 drivers get a define to work around; true when out was written.
bool PatchGLSLForAdrenoES3(const std::string& text, std::string& out);
// The fragment text as it is compiled: on OpenGL ES 2.0 a default float precision is added when
// the text declares none.
std::string PatchGLSLFragmentText(const std::string& text);

// One glBindAttribLocation the vertex text needs.
struct GlslAttributeBinding
{
    std::string name;
    int location;
};

// The engine's vertex input names the text uses, each with its fixed location, and the channels
// they feed bound into channels. False (with the error logged) when a location is beyond what the
// device has; bindings then holds those found before it.
bool GetGLSLAttributeBindings(
    const std::string& vertexText, ChannelAssigns& channels, std::vector<GlslAttributeBinding>& bindings);
// The same, applied to the program with glBindAttribLocation.
bool BindGLSLAttributes(const std::string& vertexText, ChannelAssigns& channels, unsigned program);
