CLASS = {
    "registrar": "VeltoEngineTime",
    "managed": "VeltoEngine.Time",
    "includes": ["Runtime/Player/TimeManager.h"],
    "calls": [
        # Narrows the time manager's double-precision time to float.
        "public static float time { get; }",
        # Narrows the time manager's double-precision time to float.
        "public static float timeSinceLevelLoad { get; }",
        {"call": "public static float deltaTime { get; }", "get": "GetTimeManager().GetDeltaTime"},
        # Narrows the time manager's double-precision time to float.
        "public static float fixedTime { get; }",
        # Narrows the time manager's double-precision time to float.
        "public static float unscaledTime { get; }",
        # Narrows the time manager's double-precision time to float.
        "public static float unscaledDeltaTime { get; }",
        {"call": "public static float fixedDeltaTime { get; set; }", "get": "GetTimeManager().GetFixedDeltaTime", "set": "GetTimeManager().SetFixedDeltaTime"},
        {"call": "public static float maximumDeltaTime { get; set; }", "get": "GetTimeManager().GetMaximumDeltaTime", "set": "GetTimeManager().SetMaximumDeltaTime"},
        {"call": "public static float smoothDeltaTime { get; }", "get": "GetTimeManager().GetSmoothDeltaTime"},
        {"call": "public static float timeScale { get; set; }", "get": "GetTimeManager().GetTimeScale", "set": "GetTimeManager().SetTimeScale"},
        {"call": "public static int frameCount { get; }", "get": "GetTimeManager().GetFrameCount"},
        {"call": "public static int renderedFrameCount { get; }", "get": "GetTimeManager().GetRenderFrameCount"},
        # Narrows the time manager's double-precision time to float.
        "public static float realtimeSinceStartup { get; }",
        {"call": "public static int captureFramerate { get; set; }", "get": "GetTimeManager().GetCaptureFramerate", "set": "GetTimeManager().SetCaptureFramerate"},
    ],
}
