CLASS = {
    "registrar": "VeltoEngineRandom",
    "managed": "VeltoEngine.Random",
    "includes": ["Runtime/Core/Math/Random.h"],
    "calls": [
        {"call": "public static int seed { get; set; }", "get": "GetScriptingRand().GetSeed", "set": "GetScriptingRand().SetSeed"},
        # Draws from the scripts' random generator.
        "public static float Range(float min, float max)",
        # Draws from the scripts' random generator.
        "static int RandomRangeInt(int min, int max)",
        {"call": "public static float value { get; }", "get": "GetScriptingRand().GetFloat"},
        # Draws from the scripts' random generator.
        "static void INTERNAL_get_insideUnitSphere(out Vector3 value)",
        # Draws from the scripts' random generator.
        "static void GetRandomUnitCircle(out Vector2 output)",
        # Draws from the scripts' random generator.
        "static void INTERNAL_get_onUnitSphere(out Vector3 value)",
        # Draws from the scripts' random generator.
        "static void INTERNAL_get_rotation(out Quaternion value)",
        # Draws from the scripts' random generator.
        "static void INTERNAL_get_rotationUniform(out Quaternion value)",
    ],
}
