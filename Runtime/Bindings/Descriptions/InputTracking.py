# Poses of the tracked nodes; the public forms taking a node live in the managed source.
CLASS = {
    "registrar": "VR",
    "module": True,
    "managed": "VeltoEngine.VR.InputTracking",
    "order": 2,
    "calls": [
        # The VR device may be missing: reads its neutral value then.
        "static void INTERNAL_CALL_GetLocalPosition(VRNode node, out Vector3 value)",
        # The VR device may be missing: reads its neutral value then.
        "static void INTERNAL_CALL_GetLocalRotation(VRNode node, out Quaternion value)",
        # The VR device may be missing: reads its neutral value then.
        "public static void Recenter()",
    ],
}
