# Avatars built by scripts from a live hierarchy: humanoid from a description, or generic.
CLASS = {
    "registrar": "AvatarBuilder",
    "module": True,
    "managed": "VeltoEngine.AvatarBuilder",
    "wraps": None,
    "header": "Modules/Animation/Avatar/AvatarBuilder.h",
    "order": 0,
    "calls": [
        # Converts the script's human description and builds a new avatar.
        "static Avatar INTERNAL_CALL_BuildHumanAvatarMono(GameObject go, ref HumanDescription monoHumanDescription)",
        # Builds a new avatar from the root motion bone's name.
        "public static Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName)",
    ],
}
