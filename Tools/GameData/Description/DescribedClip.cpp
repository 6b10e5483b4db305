#include "Tools/GameData/Description/DescribedClip.h"

#include "Modules/Animation/Clip/AnimationClip.h"

#include <cstring>

namespace
{
Vector3f ReadVector(const rapidjson::Value& json)
{
    Vector3f vector(0.0f, 0.0f, 0.0f);
    static const char* const kNames[] = { "x", "y", "z" };
    for (int i = 0; i < 3; ++i)
        if (json.HasMember(kNames[i]))
            vector[i] = static_cast<float>(json[kNames[i]].GetDouble());
    return vector;
}
} // namespace

void FillDescribedClip(const rapidjson::Value& json, AnimationClip& clip)
{
    clip.SetLegacy(true);
    if (!json.HasMember("curves"))
        return;
    const rapidjson::Value& curves = json["curves"];
    for (rapidjson::SizeType index = 0; index < curves.Size(); ++index)
    {
        const rapidjson::Value& described = curves[index];
        const rapidjson::Value& keys = described["keys"];
        AnimationCurveVec3 curve;
        for (rapidjson::SizeType key = 0; key < keys.Size(); ++key)
        {
            const rapidjson::Value& entry = keys[key];
            KeyframeTpl<Vector3f> frame(static_cast<float>(entry["time"].GetDouble()), ReadVector(entry["value"]));
            // Without slopes, the key's slope is the straight line to its neighbours.
            const rapidjson::Value& before = keys[key > 0 ? key - 1 : key];
            const rapidjson::Value& after = keys[key + 1 < keys.Size() ? key + 1 : key];
            const float span = static_cast<float>(after["time"].GetDouble() - before["time"].GetDouble());
            const Vector3f line = span > 0.0f ? (ReadVector(after["value"]) - ReadVector(before["value"])) / span
                                              : Vector3f(0.0f, 0.0f, 0.0f);
            frame.inSlope = entry.HasMember("inSlope") ? ReadVector(entry["inSlope"]) : line;
            frame.outSlope = entry.HasMember("outSlope") ? ReadVector(entry["outSlope"]) : line;
            curve.AddKey(frame);
        }
        const VeltoStr path(described["path"].GetString());
        const char* property = described["property"].GetString();
        if (strcmp(property, "position") == 0)
            clip.AddPositionCurve(curve, path);
        else if (strcmp(property, "scale") == 0)
            clip.AddScaleCurve(curve, path);
        else
            clip.AddEulerCurve(curve, path);
    }
}
