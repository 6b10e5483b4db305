CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.PhysicMaterial",
    "wraps": "PhysicMaterial",
    "header": "Modules/Physics/PhysicMaterial.h",
    "order": 9,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "static void Internal_CreateDynamicsMaterial([Writable] PhysicMaterial mat, string name)",
        {"call": "public float dynamicFriction { get; set; }",
         "get": "GetDynamicFriction", "set": "SetDynamicFriction"},
        {"call": "public float staticFriction { get; set; }", "get": "GetStaticFriction", "set": "SetStaticFriction"},
        {"call": "public float bounciness { get; set; }", "get": "GetBounciness", "set": "SetBounciness"},
        # Nothing is behind it in this player: only the object is checked.
        "public float dynamicFriction2 { get; set; }",
        # Nothing is behind it in this player: only the object is checked.
        "public float staticFriction2 { get; set; }",
        {"call": "public PhysicMaterialCombine frictionCombine { get; set; }",
         "get": "GetFrictionCombine", "set": "SetFrictionCombine"},
        {"call": "public PhysicMaterialCombine bounceCombine { get; set; }",
         "get": "GetBounceCombine", "set": "SetBounceCombine"},
    ],
}
