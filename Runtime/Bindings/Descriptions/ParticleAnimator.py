CLASS = {
    "registrar": "ParticlesLegacy",
    "module": True,
    "managed": "VeltoEngine.ParticleAnimator",
    "wraps": "ParticleAnimator",
    "header": "Modules/ParticlesLegacy/ParticleAnimator.h",
    "order": 1,
    "calls": [
        # needs a field forward
        "public bool doesAnimateColor { get; set; }",
        # needs a field forward
        "void INTERNAL_get_worldRotationAxis(out Vector3 value)",
        # needs a field forward
        "void INTERNAL_set_worldRotationAxis(ref Vector3 value)",
        # needs a field forward
        "void INTERNAL_get_localRotationAxis(out Vector3 value)",
        # needs a field forward
        "void INTERNAL_set_localRotationAxis(ref Vector3 value)",
        # needs a field forward
        "public float sizeGrow { get; set; }",
        # needs a field forward
        "void INTERNAL_get_rndForce(out Vector3 value)",
        # needs a field forward
        "void INTERNAL_set_rndForce(ref Vector3 value)",
        # needs a field forward
        "void INTERNAL_get_force(out Vector3 value)",
        # needs a field forward
        "void INTERNAL_set_force(ref Vector3 value)",
        # needs a field forward
        "public float damping { get; set; }",
        {"call": "public bool autodestruct { get; set; }", "get": "GetAutodestruct", "set": "SetAutodestruct"},
        # Get: converts a managed array or list; set: checks its arguments and raises the exception scripts expect.
        "public Color[] colorAnimation { get; set; }",
    ],
}
