#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <vector>

class ChannelAssigns;
class Shader;
class ShaderErrors;
struct PropertyNamesSet;

namespace RavidoDev
{
class IntShader;
class Pass;
class Program;
class ShaderState;
class SubProgram;
class SubShader;
struct ParserBindChannels;
struct ParserGrabPass;
struct ParserPass;
struct ParserProgram;
struct ParserShader;
struct ParserShaderState;
struct ParserSubProgram;
struct ParserSubShader;

// What building a runtime shader asks of the shader asset being parsed: its compiled-program blob
// entries (there only while the asset parses), its name for messages, and whether it is a stored
// asset. Installed by the asset layer; without it no shader has entries and names are unknown.
struct ShaderAssetAccess
{
    bool (*getBlobData)(const Shader* shader, unsigned index, const uint8_t*& data, unsigned& length);
    const char* (*getName)(const Shader* shader);
    bool (*isPersistent)(const Shader* shader);
};
void SetShaderAssetAccess(const ShaderAssetAccess* access);
const ShaderAssetAccess* GetShaderAssetAccess();
// The asset's name for messages: "<unknown shader>" without a shader.
const char* GetShaderNameForMessages(const Shader* shader);

// The parse tree to the runtime model: each record converts with the function of its kind. A
// shader left without subshaders is the caller's to reject.
IntShader* CreateFromParsedShader(const ParserShader& parsed, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, ShaderErrors& errors, Shader* shader);
SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, ShaderErrors& errors, const Shader* shader);
// Null when the pass needs deferred shading the device lacks.
Pass* CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors, const Shader* shader);
Pass* CreateFromParsedGrabPass(const ParserGrabPass& parsed);
void FromParsedShaderState(ShaderState& state, const ParserShaderState& parsed, PropertyNamesSet* names);
Program* CreateFromParsedProgram(
    const ParserProgram& parsed, ShaderType stage, int gpuProgramID, PropertyNamesSet* names, const Shader* shader);
// Null when the program type cannot run on this device.
SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names, const Shader* shader);
void ChannelAssignsFromParsedChannels(const ParserBindChannels& parsed, ChannelAssigns& channels);
} // namespace RavidoDev

// The whole parse of a shader text to its runtime model; outParsedShader receives the tree (the
// caller destroys it). Null when the text does not parse, has errors or leaves no subshader.
RavidoDev::IntShader* ParseShader(const char* text, unsigned length, std::vector<PPtr<Shader>>& dependencies,
    bool shaderIsBaked, RavidoDev::ParserShader** outParsedShader, ShaderErrors& errors, int renderer, Shader* shader);
