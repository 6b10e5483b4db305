# The font asset: its names, material, metrics and the glyph atlas requests scripts make.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.Font",
    "wraps": "TextRenderingPrivate::Font",
    "header": "Modules/TextRendering/Font.h",
    "order": 2,
    "calls": [
        # Converts a managed array or list.
        "public static string[] GetOSInstalledFontNames()",
        # Makes the native object and ties it to the wrapper.
        "static void Internal_CreateFont([Writable] Font _font, string name)",
        # Converts a managed array or list.
        "static void Internal_CreateDynamicFont([Writable] Font _font, string[] _names, int size)",
        # Resolves its reference to the wrapper of the right class.
        {"call": "public Material material { get; set; }", "set": "SetMaterial"},
        {"call": "public bool HasCharacter(char c)", "forward": "HasCharacter(c, 0, 0)"},
        # Converts a managed array or list.
        "public string[] fontNames { get; set; }",
        # Converts a managed array or list.
        "public CharacterInfo[] characterInfo { get; set; }",
        # Scales by the clip's length.
        "public void RequestCharactersInTexture(string characters, int size, FontStyle style)",
        # Fills the character record from the font's atlas.
        "public bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style)",
        {"call": "public bool dynamic { get; }", "get": "IsDynamic"},
        {"call": "public int ascent { get; }", "get": "GetAscent"},
        {"call": "public int lineHeight { get; }", "get": "GetLineSpacingField"},
        {"call": "public int fontSize { get; }", "get": "GetFontSize"},
    ],
}
