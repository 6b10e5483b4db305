#pragma once

// The argument records of the script drawing calls, field for field as the managed structures
// lay them out.
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingDrawMeshMatrixArguments
{
    int layer;
    int submeshIndex;
    Matrix4x4f matrix;
    int castShadows;
    int receiveShadows;
    int reflectionProbeAnchorInstanceID;
};

struct ScriptingDrawMeshTRArguments
{
    int layer;
    int submeshIndex;
    Vector3f position;
    Quaternionf rotation;
    int castShadows;
    int receiveShadows;
    int reflectionProbeAnchorInstanceID;
};

struct ScriptingDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBA32 color;
    MonoObject* material;
};
