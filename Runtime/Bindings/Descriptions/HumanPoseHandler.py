# A script's handle on a humanoid's pose in muscle space; the managed object owns the native handler.
CLASS = {
    "registrar": "HumanPoseHandler",
    "module": True,
    "managed": "VeltoEngine.HumanPoseHandler",
    "intptr": "HumanPoseHandler",
    "header": "Modules/Animation/Avatar/HumanPoseHandler.h",
    "order": 0,
    "calls": [
        # Frees the native object and clears the wrapper's pointer.
        "public void Dispose()",
        # Makes the native object and ties it to the wrapper.
        "void Internal_HumanPoseHandler(Avatar avatar, Transform root)",
        # Converts the engine's records to or from their managed form.
        "static void INTERNAL_CALL_Internal_GetHumanPose(HumanPoseHandler self, out Vector3 bodyPosition, out Quaternion bodyRotation, float[] muscles)",
        # Converts the engine's records to or from their managed form.
        "static void INTERNAL_CALL_Internal_SetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles)",
    ],
}
