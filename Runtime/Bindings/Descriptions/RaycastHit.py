CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.RaycastHit",
    "kind": "struct",
    "order": 8,
    "calls": [
        # Turns the script's Vector2 into the engine's vector and back.
        "static void INTERNAL_CALL_CalculateRaycastTexCoord(Collider col, ref Vector2 uv, ref Vector3 point, int face, "
        "int textcoord, out Vector2 value)",
    ],
}
