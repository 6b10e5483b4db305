# A clip's share of a controller's blend, as scripts read it: the clip travels as its instance id.
CLASS = {
    "registrar": "Animator",
    "module": True,
    "managed": "VeltoEngine.AnimatorClipInfo",
    "kind": "struct",
    "order": 1,
    "calls": [
        # Resolves the stored id to the object's wrapper.
        "static AnimationClip ClipInstanceToScriptingObject(int instanceID)",
    ],
}
