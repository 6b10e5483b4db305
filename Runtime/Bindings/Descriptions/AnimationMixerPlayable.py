# A node mixing its animation inputs by their weights.
CLASS = {
    "registrar": "AnimationMixerPlayable",
    "module": True,
    "managed": "VeltoEngine.Experimental.Director.AnimationMixerPlayable",
    "intptr": "AnimationMixerPlayable",
    "header": "Modules/Animation/Animator/AnimationMixerPlayable.h",
    "order": 0,
    "calls": [
        # Makes the engine playable for the wrapper.
        "void InstantiateEnginePlayable()",
    ],
}
