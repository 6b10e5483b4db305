# The avatar asset's calls: validity, the humanoid test, muscle limits and the joint frames of human bones.
CLASS = {
    "registrar": "Avatar",
    "module": True,
    "managed": "VeltoEngine.Avatar",
    "wraps": "Avatar",
    "header": "Modules/Animation/Avatar/Avatar.h",
    "order": 0,
    "calls": [
        {"call": "public bool isValid { get; }", "get": "IsValid"},
        {"call": "public bool isHuman { get; }", "get": "IsHuman"},
        {"call": "internal void SetMuscleMinMax(int muscleId, float min, float max)", "forward": "SetMuscleMinMax"},
        {"call": "internal void SetParameter(int parameterId, float value)", "forward": "SetParameter"},
        {"call": "internal float GetAxisLength(int humanId)", "forward": "GetAxisLength"},
        {"call": "static void INTERNAL_CALL_GetPreRotation(Avatar self, int humanId, out Quaternion value)", "forward": "GetPreRotation"},
        {"call": "static void INTERNAL_CALL_GetPostRotation(Avatar self, int humanId, out Quaternion value)", "forward": "GetPostRotation"},
        {"call": "static void INTERNAL_CALL_GetZYPostQ(Avatar self, int humanId, ref Quaternion parentQ, ref Quaternion q, out Quaternion value)", "forward": "GetZYPostQ"},
        {"call": "static void INTERNAL_CALL_GetZYRoll(Avatar self, int humanId, ref Vector3 uvw, out Quaternion value)", "forward": "GetZYRoll"},
        {"call": "static void INTERNAL_CALL_GetLimitSign(Avatar self, int humanId, out Vector3 value)", "forward": "GetLimitSign"},
    ],
}
