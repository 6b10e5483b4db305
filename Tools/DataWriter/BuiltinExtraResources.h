#pragma once

// What "Resources/velto_builtin_extra" holds, by file id: the shaders games find by name and the
// default materials. Ids stay as they are once written, so built games keep finding them.
namespace BuiltinExtraResources
{
struct ShaderRow
{
    long long fileID;
    const char* name;
};
extern const ShaderRow kShaderRows[];
extern const int kShaderRowCount;
// The file id of the shader of that name, or 0 when the file holds none.
long long FindShaderFileID(const char* name);

// "Default-Material" (Standard, white) and "Default-Skybox" (Skybox/Procedural).
const long long kDefaultMaterialFileID = 10;
const long long kDefaultSkyboxFileID = 11;
} // namespace BuiltinExtraResources
