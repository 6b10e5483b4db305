# A set of shader property overrides owned through the managed object's pointer field.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.MaterialPropertyBlock",
    "intptr": "ShaderPropertySheet",
    "header": "Runtime/GfxDevice/ShaderPropertySheet.h",
    "order": 23,
    "calls": [
        "internal void InitBlock()",
        "internal void DestroyBlock()",
        "public bool isEmpty { get; }",
        "public void SetFloat(int nameID, float value)",
        "static void INTERNAL_CALL_SetVector(MaterialPropertyBlock self, int nameID, ref Vector4 value)",
        "static void INTERNAL_CALL_SetColor(MaterialPropertyBlock self, int nameID, ref Color value)",
        "static void INTERNAL_CALL_SetMatrix(MaterialPropertyBlock self, int nameID, ref Matrix4x4 value)",
        "public void SetTexture(int nameID, Texture value)",
        "public float GetFloat(int nameID)",
        "static void INTERNAL_CALL_GetVector(MaterialPropertyBlock self, int nameID, out Vector4 value)",
        "static void INTERNAL_CALL_GetMatrix(MaterialPropertyBlock self, int nameID, out Matrix4x4 value)",
        "public Texture GetTexture(int nameID)",
        {"call": "public void Clear()", "forward": "Clear(true)"},
    ],
}
