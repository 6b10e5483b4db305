#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <algorithm>
#include <cstring>

static const char* const kVectorNames[] = {
    "velto_LightColor0",
    "velto_LightColor1",
    "velto_LightColor2",
    "velto_LightColor3",
    "velto_LightColor4",
    "velto_LightColor5",
    "velto_LightColor6",
    "velto_LightColor7",
    "velto_LightPosition0",
    "velto_LightPosition1",
    "velto_LightPosition2",
    "velto_LightPosition3",
    "velto_LightPosition4",
    "velto_LightPosition5",
    "velto_LightPosition6",
    "velto_LightPosition7",
    "velto_SpotDirection0",
    "velto_SpotDirection1",
    "velto_SpotDirection2",
    "velto_SpotDirection3",
    "velto_SpotDirection4",
    "velto_SpotDirection5",
    "velto_SpotDirection6",
    "velto_SpotDirection7",
    "velto_LightAtten0",
    "velto_LightAtten1",
    "velto_LightAtten2",
    "velto_LightAtten3",
    "velto_LightAtten4",
    "velto_LightAtten5",
    "velto_LightAtten6",
    "velto_LightAtten7",
    "velto_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "velto_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "velto_OrthoParams",
    "_LightPositionRange",
    "velto_Ambient",
    "velto_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "velto_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "velto_ShadowSplitSpheres0",
    "velto_ShadowSplitSpheres1",
    "velto_ShadowSplitSpheres2",
    "velto_ShadowSplitSpheres3",
    "velto_ShadowSplitSqRadii",
    "velto_ShadowCascadeScales",
    "velto_ShadowFadeCenterAndType",
    "velto_LODFade",
    "velto_LightmapST",
    "velto_DynamicLightmapST",
    "velto_SHAr",
    "velto_SHAg",
    "velto_SHAb",
    "velto_SHBr",
    "velto_SHBg",
    "velto_SHBb",
    "velto_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "velto_DeltaTime",
    "velto_4LightPosX0",
    "velto_4LightPosY0",
    "velto_4LightPosZ0",
    "velto_4LightAtten0",
    "velto_FogStart",
    "velto_FogEnd",
    "velto_FogDensity",
    "velto_FogColor",
    "velto_FogParams",
    "velto_ColorSpaceGrey",
    "velto_ColorSpaceDouble",
    "velto_ColorSpaceLuminance",
    "velto_NPOTScale",
    "velto_CameraWorldClipPlanes0",
    "velto_CameraWorldClipPlanes1",
    "velto_CameraWorldClipPlanes2",
    "velto_CameraWorldClipPlanes3",
    "velto_CameraWorldClipPlanes4",
    "velto_CameraWorldClipPlanes5",
    "velto_AmbientSky",
    "velto_AmbientEquator",
    "velto_AmbientGround",
    "velto_ColorSpaceDielectricSpec",
    "_PlanarReflection0",
    "_PlanarReflection1",
    "_PlanarReflection2",
    "_PlanarReflectionTangent0",
    "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0",
    "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2",
    "velto_SpecCube0_HDR",
    "velto_SpecCube0_BoxMax",
    "velto_SpecCube0_BoxMin",
    "velto_SpecCube0_ProbePosition",
    "velto_SpecCube1_HDR",
    "velto_SpecCube1_BoxMax",
    "velto_SpecCube1_BoxMin",
    "velto_SpecCube1_ProbePosition",
    "velto_BillboardNormal",
    "velto_BillboardTangent",
    "velto_BillboardCameraParams",
};
static const char* const kMatrixNames[] = {
    "velto_MatrixV",
    "glstate_matrix_projection",
    "velto_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "velto_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
    "velto_CameraProjection",
    "velto_CameraInvProjection",
};
static const char* const kTexEnvNames[] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "velto_Lightmap",
    "velto_LightmapInd",
    "velto_DynamicLightmap",
    "velto_DynamicDirectionality",
    "velto_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "velto_RandomRotation16",
    "velto_NHxRoughness",
    "velto_SpecCube0",
    "velto_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2",
};
static const char* const kInstanceMatrixNames[] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
};

struct BuiltinAlias
{
    const char* name;
    int index;
};

static const BuiltinAlias kVectorAliases[] = {
    { "glstate_light0_diffuse", 0 },
    { "glstate_light1_diffuse", 1 },
    { "glstate_light2_diffuse", 2 },
    { "glstate_light3_diffuse", 3 },
    { "glstate_light0_position", 8 },
    { "glstate_light1_position", 9 },
    { "glstate_light2_position", 10 },
    { "glstate_light3_position", 11 },
    { "glstate_light0_attenuation", 24 },
    { "glstate_light1_attenuation", 25 },
    { "glstate_light2_attenuation", 26 },
    { "glstate_light3_attenuation", 27 },
    { "glstate_light0_spotDirection", 16 },
    { "glstate_light1_spotDirection", 17 },
    { "glstate_light2_spotDirection", 18 },
    { "glstate_light3_spotDirection", 19 },
};

static const BuiltinAlias kMatrixAliases[] = {
    { "velto_World2Shadow", 5 },
    { "velto_World2Shadow0", 5 },
    { "velto_World2Shadow1", 6 },
    { "velto_World2Shadow2", 7 },
    { "velto_World2Shadow3", 8 },
};

static const char* const kBuiltinArrayNames[] = { "velto_LightColor", "velto_LightPosition", "velto_LightAtten",
    "velto_World2Shadow", "velto_ShadowSplitSpheres", "_ShadowOffsets", "velto_CameraWorldClipPlanes" };

static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kBuiltinVectorParamCount, "vector table");
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kBuiltinMatrixParamCount, "matrix table");
static_assert(sizeof(kTexEnvNames) / sizeof(kTexEnvNames[0]) == kBuiltinTexEnvParamCount, "texture table");
static_assert(sizeof(kInstanceMatrixNames) / sizeof(kInstanceMatrixNames[0]) == kShaderInstanceMatrixCount,
    "instance matrix table");

namespace
{
typedef dynamic_array<BuiltinAlias> NameList;

enum
{
    kListInstance,
    kListVector,
    kListMatrix,
    kListTexEnv,
    kListCount
};

NameList* s_Lists[kListCount] = {};

NameList* MakeList(const char* const* names, int count, const BuiltinAlias* aliases, int aliasCount)
{
    NameList* list = VELTO_NEW(NameList, kMemShader)(kMemShader);
    list->reserve(count + aliasCount);
    for (int i = 0; i < count; ++i)
        list->push_back(BuiltinAlias { names[i], i });
    for (int i = 0; i < aliasCount; ++i)
        list->push_back(aliases[i]);
    std::sort(list->begin(), list->end(),
        [](const BuiltinAlias& a, const BuiltinAlias& b) { return strcmp(a.name, b.name) < 0; });
    return list;
}

bool Find(int list, const char* name, int* index)
{
    if (s_Lists[list] == nullptr || name == nullptr)
        return false;
    for (const BuiltinAlias& entry : *s_Lists[list])
    {
        if (strcmp(entry.name, name) != 0)
            continue;
        if (index != nullptr)
            *index = entry.index;
        return true;
    }
    return false;
}
} // namespace

void InitializeBuiltinShaderParamNames()
{
    if (s_Lists[kListInstance] != nullptr)
        return;
    const int vectorAliases = sizeof(kVectorAliases) / sizeof(kVectorAliases[0]);
    const int matrixAliases = sizeof(kMatrixAliases) / sizeof(kMatrixAliases[0]);
    s_Lists[kListInstance] = MakeList(kInstanceMatrixNames, kShaderInstanceMatrixCount, nullptr, 0);
    s_Lists[kListVector] = MakeList(kVectorNames, kBuiltinVectorParamCount, kVectorAliases, vectorAliases);
    s_Lists[kListMatrix] = MakeList(kMatrixNames, kBuiltinMatrixParamCount, kMatrixAliases, matrixAliases);
    s_Lists[kListTexEnv] = MakeList(kTexEnvNames, kBuiltinTexEnvParamCount, nullptr, 0);
}

void CleanupBuiltinShaderParamNames()
{
    for (NameList*& list : s_Lists)
        VELTO_DELETE(list, kMemShader);
}

bool IsShaderInstanceMatrixParam(const char* name, int* index)
{
    return Find(kListInstance, name, index);
}

bool IsVectorBuiltinParam(const char* name, int* index)
{
    return Find(kListVector, name, index);
}

bool IsMatrixBuiltinParam(const char* name, int* index)
{
    return Find(kListMatrix, name, index);
}

bool IsTexEnvBuiltinParam(const char* name, int* index)
{
    return Find(kListTexEnv, name, index);
}

const char* GetShaderInstanceMatrixParamName(int index)
{
    return kInstanceMatrixNames[index];
}

const char* GetBuiltinVectorParamName(int index)
{
    return kVectorNames[index];
}

const char* GetBuiltinMatrixParamName(int index)
{
    return kMatrixNames[index];
}

const char* GetBuiltinTexEnvParamName(int index)
{
    return kTexEnvNames[index];
}

bool IsBuiltinArrayName(const char* name)
{
    for (const char* arrayName : kBuiltinArrayNames)
    {
        if (strcmp(arrayName, name) == 0)
            return true;
    }
    return false;
}
