#pragma once

// Indices of the device's built-in values that per-object set-up writes (the device's value
// tables in BuiltinShaderParamNames.cpp fix them; a test checks each against its name).
enum BuiltinInstanceVectorParam
{
    kInstanceVecWorldTransformParams = 37,
    kInstanceVecLightmapFade = 44,
    kInstanceVecLightShadowData = 49,
    kInstanceVecLightShadowBias = 50,
    kInstanceVecShadowFadeCenterAndType = 59,
    kInstanceVecLODFade = 60,
    kInstanceVecLightmapST = 61,
    kInstanceVecDynamicLightmapST = 62,
    kInstanceVecSHAr = 63,
    kInstanceVecSHAg = 64,
    kInstanceVecSHAb = 65,
    kInstanceVecSHBr = 66,
    kInstanceVecSHBg = 67,
    kInstanceVecSHBb = 68,
    kInstanceVecSHC = 69,
    kInstanceVecSpecCube0HDR = 107,
    kInstanceVecSpecCube0BoxMax = 108,
    kInstanceVecSpecCube0BoxMin = 109,
    kInstanceVecSpecCube0ProbePosition = 110,
    kInstanceVecSpecCube1HDR = 111,
    kInstanceVecSpecCube1BoxMax = 112,
    kInstanceVecSpecCube1BoxMin = 113,
    kInstanceVecSpecCube1ProbePosition = 114
};

enum BuiltinInstanceMatrixParam
{
    kInstanceMatWorldToShadow = 5
};

enum BuiltinInstanceTexEnvParam
{
    kInstanceTexEnvLightmap = 10,
    kInstanceTexEnvLightmapInd = 11,
    kInstanceTexEnvSpecCube0 = 19,
    kInstanceTexEnvSpecCube1 = 20
};
