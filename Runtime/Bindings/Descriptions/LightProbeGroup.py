# The group's probe list is edited in the editor only; the player keeps none.
CLASS = {
    "registrar": "LightProbe",
    "managed": "VeltoEngine.LightProbeGroup",
    "calls": [
        # No probe groups on the player: an empty array.
        "public Vector3[] probePositions { get; set; }",
    ],
}
