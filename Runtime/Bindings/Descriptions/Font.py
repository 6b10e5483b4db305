# The font asset: its names, material, metrics and the glyph atlas requests scripts make.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.Font",
    "wraps": "TextRenderingPrivate::Font",
    "header": "Modules/TextRendering/Font.h",
    "order": 2,
    "calls": [
        "public static string[] GetOSInstalledFontNames()",
        "static void Internal_CreateFont([Writable] Font _font, string name)",
        "static void Internal_CreateDynamicFont([Writable] Font _font, string[] _names, int size)",
        {"call": "public Material material { get; set; }", "set": "SetMaterial"},
        "public bool HasCharacter(char c)",
        "public string[] fontNames { get; set; }",
        "public CharacterInfo[] characterInfo { get; set; }",
        "public void RequestCharactersInTexture(string characters, int size, FontStyle style)",
        "public bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style)",
        {"call": "public bool dynamic { get; }", "get": "IsDynamic"},
        {"call": "public int ascent { get; }", "get": "GetAscent"},
        {"call": "public int lineHeight { get; }", "get": "GetLineSpacingField"},
        {"call": "public int fontSize { get; }", "get": "GetFontSize"},
    ],
}
