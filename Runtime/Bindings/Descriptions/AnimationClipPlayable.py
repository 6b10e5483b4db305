# A node playing one clip at its own speed.
CLASS = {
    "registrar": "AnimationClipPlayable",
    "module": True,
    "managed": "VeltoEngine.Experimental.Director.AnimationClipPlayable",
    "intptr": "AnimationClipPlayable",
    "header": "Modules/Animation/Animator/AnimationClipPlayable.h",
    "order": 0,
    "calls": [
        # Makes the engine playable for the wrapper.
        "void InstantiateEnginePlayable(AnimationClip clip)",
        {"call": "public AnimationClip clip { get; }", "get": "GetClip"},
        {"call": "public float speed { get; set; }", "get": "GetSpeed", "set": "SetSpeed"},
    ],
}
