# A float curve scripts edit and evaluate; its first field owns the native curve.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.AnimationCurve",
    "intptr": "AnimationCurve",
    "header": "Runtime/Core/Math/AnimationCurve.h",
    "order": 0,
    "calls": [
        "void Cleanup()",
        "public float Evaluate(float time)",
        "public int AddKey(float time, float value)",
        "int INTERNAL_CALL_AddKey_Internal(ref Keyframe key)",
        "int INTERNAL_CALL_MoveKey(int index, ref Keyframe key)",
        "public void RemoveKey(int index)",
        "public int length { get; }",
        "void SetKeys(Keyframe[] keys)",
        "void INTERNAL_CALL_GetKey_Internal(int index, out Keyframe value)",
        "Keyframe[] GetKeys()",
        "public void SmoothTangents(int index, float weight)",
        "public WrapMode preWrapMode { get; set; }",
        "public WrapMode postWrapMode { get; set; }",
        "void Init(Keyframe[] keys)",
    ],
}
