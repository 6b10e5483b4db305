# One state of a legacy Animation, reached through a tracked reference.
CLASS = {
    "registrar": "Animations",
    "module": True,
    "managed": "VeltoEngine.AnimationState",
    "wraps": None,
    "intptr": "AnimationState",
    "header": "Modules/Animation/Legacy/AnimationState.h",
    "order": 2,
    "calls": [
        {"call": "public bool enabled { get; set; }", "get": "GetEnabled", "set": "SetEnabled"},
        {"call": "public float weight { get; set; }", "get": "GetWeight", "set": "SetWeight"},
        {"call": "public WrapMode wrapMode { get; set; }", "get": "GetWrapMode", "set": "SetWrapMode"},
        {"call": "public float time { get; set; }", "get": "GetTime", "set": "SetTime"},
        # Scales by the clip's length.
        "public float normalizedTime { get; set; }",
        {"call": "public float speed { get; set; }", "get": "GetSpeed", "set": "SetSpeed"},
        # Scales by the clip's length.
        "public float normalizedSpeed { get; set; }",
        {"call": "public float length { get; }", "get": "GetLength"},
        {"call": "public int layer { get; set; }", "get": "GetLayer", "set": "SetLayer"},
        {"call": "public AnimationClip clip { get; }", "get": "GetClip"},
        # Checks its object argument and raises for a null one.
        "public void AddMixingTransform(Transform mix, bool recursive)",
        # Checks its object argument and raises for a null one.
        "public void RemoveMixingTransform(Transform mix)",
        {"call": "public string name { get; set; }", "get": "GetName", "set": "SetName"},
        {"call": "public AnimationBlendMode blendMode { get; set; }", "get": "GetBlendMode", "set": "SetBlendMode"},
    ],
}
