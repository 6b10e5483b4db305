CLASS = {
    "registrar": "VeltoEngineRandom",
    "managed": "VeltoEngine.Random",
    "includes": ["Runtime/Core/Math/Random.h"],
    "calls": [
        {"call": "public static int seed { get; set; }", "get": "GetScriptingRand().GetSeed", "set": "GetScriptingRand().SetSeed"},
        "public static float Range(float min, float max)",
        "static int RandomRangeInt(int min, int max)",
        {"call": "public static float value { get; }", "get": "GetScriptingRand().GetFloat"},
        "static void INTERNAL_get_insideUnitSphere(out Vector3 value)",
        "static void GetRandomUnitCircle(out Vector2 output)",
        "static void INTERNAL_get_onUnitSphere(out Vector3 value)",
        "static void INTERNAL_get_rotation(out Quaternion value)",
        "static void INTERNAL_get_rotationUniform(out Quaternion value)",
    ],
}
