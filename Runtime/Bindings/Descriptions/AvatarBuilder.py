# Avatars built by scripts from a live hierarchy: humanoid from a description, or generic.
CLASS = {
    "registrar": "AvatarBuilder",
    "module": True,
    "managed": "VeltoEngine.AvatarBuilder",
    "wraps": None,
    "header": "Modules/Animation/Avatar/AvatarBuilder.h",
    "order": 0,
    "calls": [
        "static Avatar INTERNAL_CALL_BuildHumanAvatarMono(GameObject go, ref HumanDescription monoHumanDescription)",
        "public static Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName)",
    ],
}
