# The clips a controller (or an override controller) plays.
CLASS = {
    "registrar": "RuntimeAnimatorController",
    "module": True,
    "managed": "VeltoEngine.RuntimeAnimatorController",
    "wraps": "RuntimeAnimatorController",
    "header": "Modules/Animation/Animator/RuntimeAnimatorController.h",
    "order": 0,
    "calls": [
        # Converts a managed array or list.
        "public AnimationClip[] animationClips { get; }",
    ],
}
