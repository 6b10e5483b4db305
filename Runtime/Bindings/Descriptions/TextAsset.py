# A text asset's content as text and as bytes.
CLASS = {
    "registrar": "TextAsset",
    "managed": "VeltoEngine.TextAsset",
    "wraps": "TextAsset",
    "header": "Runtime/Mono/TextAsset.h",
    "calls": [
        "public string text { get; }",
        "public byte[] bytes { get; }",
    ],
}
