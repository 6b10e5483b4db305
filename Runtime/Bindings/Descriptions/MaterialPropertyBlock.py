# A set of shader property overrides owned through the managed object's pointer field.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.MaterialPropertyBlock",
    "intptr": "ShaderPropertySheet",
    "header": "Runtime/GfxDevice/ShaderPropertySheet.h",
    "order": 23,
    "calls": [
        # Makes the native property sheet the managed block owns.
        "internal void InitBlock()",
        # Frees the native sheet the managed block owns.
        "internal void DestroyBlock()",
        # Answers whether the sheet holds no property.
        "public bool isEmpty { get; }",
        # Turns the property id into its name and stores the value as given.
        "public void SetFloat(int nameID, float value)",
        # Turns the property id into its name and stores the value as given.
        "static void INTERNAL_CALL_SetVector(MaterialPropertyBlock self, int nameID, ref Vector4 value)",
        # Stores the colour as a vector marked as authored in gamma space.
        "static void INTERNAL_CALL_SetColor(MaterialPropertyBlock self, int nameID, ref Color value)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetMatrix(MaterialPropertyBlock self, int nameID, ref Matrix4x4 value)",
        # Turns the script's property id into the shader property name.
        "public void SetTexture(int nameID, Texture value)",
        # Reads a stored value of the property's kind, the default when there is none.
        "public float GetFloat(int nameID)",
        # Reads a stored value of the property's kind, the default when there is none.
        "static void INTERNAL_CALL_GetVector(MaterialPropertyBlock self, int nameID, out Vector4 value)",
        # Reads a stored value of the property's kind, the default when there is none.
        "static void INTERNAL_CALL_GetMatrix(MaterialPropertyBlock self, int nameID, out Matrix4x4 value)",
        # Reads a stored texture of the property, none when there is none.
        "public Texture GetTexture(int nameID)",
        {"call": "public void Clear()", "forward": "Clear(true)"},
    ],
}
