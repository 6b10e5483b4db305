# A script's handle on a humanoid's pose in muscle space; the managed object owns the native handler.
CLASS = {
    "registrar": "HumanPoseHandler",
    "module": True,
    "managed": "VeltoEngine.HumanPoseHandler",
    "intptr": "HumanPoseHandler",
    "header": "Modules/Animation/Avatar/HumanPoseHandler.h",
    "order": 0,
    "calls": [
        "public void Dispose()",
        "void Internal_HumanPoseHandler(Avatar avatar, Transform root)",
        "static void INTERNAL_CALL_Internal_GetHumanPose(HumanPoseHandler self, out Vector3 bodyPosition, out Quaternion bodyRotation, float[] muscles)",
        "static void INTERNAL_CALL_Internal_SetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles)",
    ],
}
