# A controller playing another controller's state machines with some of its clips replaced.
CLASS = {
    "registrar": "AnimatorOverrideController",
    "module": True,
    "managed": "VeltoEngine.AnimatorOverrideController",
    "wraps": "AnimatorOverrideController",
    "header": "Modules/Animation/Animator/AnimatorOverrideController.h",
    "order": 0,
    "calls": [
        "static void Internal_CreateAnimationSet([Writable] AnimatorOverrideController self)",
        {"call": "public RuntimeAnimatorController runtimeAnimatorController { get; set; }", "get": "GetAnimatorController", "set": "SetAnimatorController"},
        "AnimationClip Internal_GetClipByName(string name, bool returnEffectiveClip)",
        "void Internal_SetClipByName(string name, AnimationClip clip)",
        "AnimationClip Internal_GetClip(AnimationClip originalClip, bool returnEffectiveClip)",
        "void Internal_SetClip(AnimationClip originalClip, AnimationClip overrideClip, bool notify)",
        {"call": "void Internal_SetDirty()", "forward": "ManualDirty"},
        "AnimationClip[] GetOriginalClips()",
        "AnimationClip[] GetOverrideClips()",
    ],
}
