# A controller playing another controller's state machines with some of its clips replaced.
CLASS = {
    "registrar": "AnimatorOverrideController",
    "module": True,
    "managed": "VeltoEngine.AnimatorOverrideController",
    "wraps": "AnimatorOverrideController",
    "header": "Modules/Animation/Animator/AnimatorOverrideController.h",
    "order": 0,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "static void Internal_CreateAnimationSet([Writable] AnimatorOverrideController self)",
        {"call": "public RuntimeAnimatorController runtimeAnimatorController { get; set; }", "get": "GetAnimatorController", "set": "SetAnimatorController"},
        # Looks the clip up by name and answers its wrapper.
        "AnimationClip Internal_GetClipByName(string name, bool returnEffectiveClip)",
        # Stores the clip by id under its name and tells the controller's users.
        "void Internal_SetClipByName(string name, AnimationClip clip)",
        # Looks the clip up by id and answers its wrapper.
        "AnimationClip Internal_GetClip(AnimationClip originalClip, bool returnEffectiveClip)",
        # Stores the clips by id.
        "void Internal_SetClip(AnimationClip originalClip, AnimationClip overrideClip, bool notify)",
        {"call": "void Internal_SetDirty()", "forward": "ManualDirty"},
        # Converts a managed array or list.
        "AnimationClip[] GetOriginalClips()",
        # Converts a managed array or list.
        "AnimationClip[] GetOverrideClips()",
    ],
}
