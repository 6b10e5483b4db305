# A float curve scripts edit and evaluate; its first field owns the native curve.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.AnimationCurve",
    "intptr": "AnimationCurve",
    "header": "Runtime/Core/Math/AnimationCurve.h",
    "order": 0,
    "calls": [
        "void Cleanup()",
        {"call": "public float Evaluate(float time)", "forward": "Evaluate"},
        "public int AddKey(float time, float value)",
        "int INTERNAL_CALL_AddKey_Internal(ref Keyframe key)",
        "int INTERNAL_CALL_MoveKey(int index, ref Keyframe key)",
        "public void RemoveKey(int index)",
        {"call": "public int length { get; }", "get": "GetKeyCount"},
        "void SetKeys(Keyframe[] keys)",
        "void INTERNAL_CALL_GetKey_Internal(int index, out Keyframe value)",
        "Keyframe[] GetKeys()",
        "public void SmoothTangents(int index, float weight)",
        {"call": "public WrapMode preWrapMode { get; set; }", "get": "GetPreInfinity", "set": "SetPreInfinity"},
        {"call": "public WrapMode postWrapMode { get; set; }", "get": "GetPostInfinity", "set": "SetPostInfinity"},
        "void Init(Keyframe[] keys)",
    ],
}
