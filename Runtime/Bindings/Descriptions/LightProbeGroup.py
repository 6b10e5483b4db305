# The group's probe list is edited in the editor only; the player keeps none.
CLASS = {
    "registrar": "LightProbe",
    "managed": "VeltoEngine.LightProbeGroup",
    "calls": [
        "public Vector3[] probePositions { get; set; }",
    ],
}
