# A text asset's content as text and as bytes.
CLASS = {
    "registrar": "TextAsset",
    "managed": "VeltoEngine.TextAsset",
    "wraps": "TextAsset",
    "header": "Runtime/Mono/TextAsset.h",
    "calls": [
        # The text ends at its first zero byte, where the asset's bytes may go on; written by hand.
        "public string text { get; }",
        # Copies the asset's bytes into a managed array.
        "public byte[] bytes { get; }",
    ],
}
