# The animation node of a playable graph that scripts make; it blends its inputs.
CLASS = {
    "registrar": "AnimationPlayable",
    "module": True,
    "managed": "VeltoEngine.Experimental.Director.AnimationPlayable",
    "intptr": "AnimationPlayable",
    "header": "Modules/Animation/Animator/AnimationPlayable.h",
    "order": 0,
    "calls": [
        # Makes the engine playable for the wrapper.
        "void InstantiateEnginePlayable()",
    ],
}
