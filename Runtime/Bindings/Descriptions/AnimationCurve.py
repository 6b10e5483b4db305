# A float curve scripts edit and evaluate; its first field owns the native curve.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.AnimationCurve",
    "intptr": "AnimationCurve",
    "header": "Runtime/Core/Math/AnimationCurve.h",
    "order": 0,
    "calls": [
        # Frees the native curve the managed one owns.
        "void Cleanup()",
        {"call": "public float Evaluate(float time)", "forward": "Evaluate"},
        # Adds a key with smoothed tangents; a gone curve answers -1.
        "public int AddKey(float time, float value)",
        # A gone curve answers -1, not 0.
        "int INTERNAL_CALL_AddKey_Internal(ref Keyframe key)",
        # Checks the index, naming the call in its message; a gone curve answers -1.
        "int INTERNAL_CALL_MoveKey(int index, ref Keyframe key)",
        # Checks the index first, naming the call in its message.
        "public void RemoveKey(int index)",
        {"call": "public int length { get; }", "get": "GetKeyCount"},
        # Copies the script's key array into the curve.
        "void SetKeys(Keyframe[] keys)",
        # Checks the index first, naming the call in its message.
        "void INTERNAL_CALL_GetKey_Internal(int index, out Keyframe value)",
        # Copies the curve's keys into a managed structure array.
        "Keyframe[] GetKeys()",
        # Checks the index first, then recomputes the key's tangents.
        "public void SmoothTangents(int index, float weight)",
        {"call": "public WrapMode preWrapMode { get; set; }", "get": "GetPreInfinity", "set": "SetPreInfinity"},
        {"call": "public WrapMode postWrapMode { get; set; }", "get": "GetPostInfinity", "set": "SetPostInfinity"},
        # Makes the native curve the managed one owns and copies the script's keys into it.
        "void Init(Keyframe[] keys)",
    ],
}
