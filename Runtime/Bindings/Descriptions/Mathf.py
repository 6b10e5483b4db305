# The scalar helpers whose results must match the engine's own bit for bit.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Mathf",
    "kind": "struct",
    "order": -1,
    "calls": [
        "public static int ClosestPowerOfTwo(int value)",
        "public static float GammaToLinearSpace(float value)",
        "public static float LinearToGammaSpace(float value)",
        "public static bool IsPowerOfTwo(int value)",
        "public static int NextPowerOfTwo(int value)",
        "public static float PerlinNoise(float x, float y)",
        "public static ushort FloatToHalf(float val)",
        "public static float HalfToFloat(ushort val)",
    ],
}
