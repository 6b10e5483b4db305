#pragma once

// A native record holding every value type that has a JSON shape, arrays of them and script
// references: what the JSON reader fills from downloaded text, without the managed runtime.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"

#include <string>
#include <vector>

struct JSONFuzzRecord
{
    bool flag = false;
    signed char small = 0;
    unsigned char unsignedSmall = 0;
    short half = 0;
    unsigned short unsignedHalf = 0;
    int integer = 0;
    unsigned unsignedInteger = 0;
    long long wide = 0;
    long long hex = 0;
    unsigned long long unsignedWide = 0;
    float single = 0;
    double precise = 0;
    std::string text;
    Vector2f v2 = Vector2f(0, 0);
    Vector3f v3 = Vector3f(0, 0, 0);
    Vector4f v4 = Vector4f(0, 0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    Rectf rect;
    AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Matrix4x4f matrix = Matrix4x4f::identity;
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    ColorRGBA32 color32 = ColorRGBA32(0, 0, 0, 0);
    BitField mask;
    AnimationCurve curve;
    GradientNEW gradient;
    RectOffset offset;
    MonoPPtr reference;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::vector<Vector3f> points;
    std::vector<ColorRGBA32> colours;
    std::vector<BitField> masks;
    std::vector<MonoPPtr> references;
    std::vector<AnimationCurve> curves;
    std::vector<GradientNEW> gradients;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(small, "small");
        transfer.Transfer(unsignedSmall, "unsignedSmall");
        transfer.Transfer(half, "half");
        transfer.Transfer(unsignedHalf, "unsignedHalf");
        transfer.Transfer(integer, "integer");
        transfer.Transfer(unsignedInteger, "unsignedInteger");
        transfer.Transfer(wide, "wide");
        transfer.Transfer(hex, "hex", 0x1000000);
        transfer.Transfer(unsignedWide, "unsignedWide");
        transfer.Transfer(single, "single");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(text, "text");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
        transfer.Transfer(v4, "v4");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(rect, "rect");
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(color, "color");
        transfer.Transfer(color32, "color32");
        transfer.Transfer(mask, "mask");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(reference, "reference");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(texts, "texts");
        transfer.Transfer(points, "points");
        transfer.Transfer(colours, "colours");
        transfer.Transfer(masks, "masks");
        transfer.Transfer(references, "references");
        transfer.Transfer(curves, "curves");
        transfer.Transfer(gradients, "gradients");
    }
};
