# The legacy clip calls: sampling, curves, range, settings and events.
CLASS = {
    "registrar": "Animations",
    "module": True,
    "managed": "VeltoEngine.AnimationClip",
    "wraps": "AnimationClip",
    "header": "Modules/Animation/Clip/AnimationClip.h",
    "order": 0,
    "calls": [
        # Checks its object argument and raises for a null one.
        "public void SampleAnimation(GameObject go, float time)",
        # Makes the native object and ties it to the wrapper.
        "static void Internal_CreateAnimationClip([Writable] AnimationClip self)",
        {"call": "public float length { get; }", "get": "GetLength"},
        {"call": "internal float startTime { get; }", "get": "GetRange().first"},
        {"call": "internal float stopTime { get; }", "get": "GetRange().second"},
        {"call": "public float frameRate { get; set; }", "get": "GetSampleRate", "set": "SetSampleRate"},
        # Refuses a bad value with a message.
        "public void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve)",
        {"call": "static void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self)", "forward": "EnsureQuaternionContinuity"},
        {"call": "static void INTERNAL_CALL_ClearCurves(AnimationClip self)", "forward": "ClearCurves"},
        {"call": "public WrapMode wrapMode { get; set; }", "get": "GetWrapMode", "set": "SetWrapMode"},
        {"call": "void INTERNAL_get_localBounds(out Bounds value)", "forward": "GetBounds"},
        {"call": "void INTERNAL_set_localBounds(ref Bounds value)", "forward": "SetBounds"},
        {"call": "public bool legacy { get; set; }", "set": "SetLegacy", "get": "IsLegacy"},
        {"call": "public bool humanMotion { get; }", "get": "IsHumanMotion"},
        # Checks its arguments and raises the exception scripts expect.
        "void AddEventInternal(object evt)",
        # Checks its arguments and raises the exception scripts expect.
        "void SetEventsInternal(Array evts)",
        # Converts a managed array or list.
        "Array GetEventsInternal()",
    ],
}
