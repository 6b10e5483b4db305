#pragma once

// The uniform names whose values the engine maintains itself, numbered from 0 in table order per
// kind. Lookups are exact and case-sensitive; an alias answers its target's index.

enum
{
    kShaderInstanceMatrixCount = 6,
    kBuiltinVectorParamCount = 118,
    kBuiltinMatrixParamCount = 17,
    kBuiltinTexEnvParamCount = 24
};

// The per-object matrices, computed per draw.
enum ShaderInstanceMatrix
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5
};

enum BuiltinVectorParam
{
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60
};

enum BuiltinMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatGUIClipTexture = 13
};

// Builds the four lookup lists once; a second call does nothing.
void InitializeBuiltinShaderParamNames();
// Frees them; the next lookup needs a new initialisation.
void CleanupBuiltinShaderParamNames();

bool IsShaderInstanceMatrixParam(const char* name, int* index = nullptr);
bool IsVectorBuiltinParam(const char* name, int* index = nullptr);
bool IsMatrixBuiltinParam(const char* name, int* index = nullptr);
bool IsTexEnvBuiltinParam(const char* name, int* index = nullptr);

// Table names of valid indices (no range check).
const char* GetShaderInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

bool IsBuiltinArrayName(const char* name);
