CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.PhysicMaterial",
    "wraps": "PhysicMaterial",
    "header": "Modules/Physics/PhysicMaterial.h",
    "order": 9,
    "calls": [
        "static void Internal_CreateDynamicsMaterial([Writable] PhysicMaterial mat, string name)",
        "public float dynamicFriction { get; set; }",
        "public float staticFriction { get; set; }",
        "public float bounciness { get; set; }",
        "public float dynamicFriction2 { get; set; }",
        "public float staticFriction2 { get; set; }",
        "public PhysicMaterialCombine frictionCombine { get; set; }",
        "public PhysicMaterialCombine bounceCombine { get; set; }",
    ],
}
