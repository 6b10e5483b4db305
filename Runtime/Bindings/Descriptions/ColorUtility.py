# Colour names and "#" hexadecimal texts; the colour comes back in every case, white when unparsed.
CLASS = {
    "registrar": "ColorUtility",
    "managed": "VeltoEngine.ColorUtility",
    "calls": [
        # Parses the HTML colour text.
        "static bool DoTryParseHtmlColor(string htmlString, out Color32 color)",
    ],
}
