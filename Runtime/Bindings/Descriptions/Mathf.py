# The scalar helpers whose results must match the engine's own bit for bit.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Mathf",
    "kind": "struct",
    "order": -1,
    "includes": ["Runtime/Core/Math/ColorSpace.h", "Runtime/Core/Math/Half.h"],
    "calls": [
        # Rounds to the nearer power of two, as unsigned.
        "public static int ClosestPowerOfTwo(int value)",
        {"call": "public static float GammaToLinearSpace(float value)", "forward": "GammaToLinearSpace"},
        {"call": "public static float LinearToGammaSpace(float value)", "forward": "LinearToGammaSpace"},
        # Tests the bits of the value as unsigned.
        "public static bool IsPowerOfTwo(int value)",
        # Rounds up as unsigned.
        "public static int NextPowerOfTwo(int value)",
        # Scales the noise into 0..1.
        "public static float PerlinNoise(float x, float y)",
        {"call": "public static ushort FloatToHalf(float val)", "forward": "FloatToHalf"},
        # Widens the half-precision bits.
        "public static float HalfToFloat(ushort val)",
    ],
}
