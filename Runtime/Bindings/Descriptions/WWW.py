# The script download: its first field holds the native request, which it holds one reference to.
CLASS = {
    "registrar": "Utils",
    "managed": "VeltoEngine.WWW",
    "intptr": "WWW",
    "header": "Runtime/Web/WWW.h",
    "order": -1,
    "calls": [
        "void DestroyWWW(bool cancel)",
        "void InitWWW(string url, byte[] postData, string[] iHeaders)",
        # Fixed on the player: answers false.
        "static bool enforceWebSecurityRestrictions()",
        # Raises the disposed-download message for a disposed download.
        "public string responseHeadersString { get; }",
        "public byte[] bytes { get; }",
        # Raises the disposed-download message for a disposed download; 0 before the data is there.
        "public int size { get; }",
        # Raises the disposed-download message for a disposed download; no error gives null.
        "public string error { get; }",
        "Texture2D GetTexture(bool markNonReadable)",
        "AudioClip GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType)",
        "public void LoadImageIntoTexture(Texture2D tex)",
        # Raises the disposed-download message for a disposed download.
        "public bool isDone { get; }",
        "public static string GetURL(string url)",
        # Raises the disposed-download message for a disposed download.
        "public float progress { get; }",
        # Raises the disposed-download message for a disposed download.
        "public float uploadProgress { get; }",
        "public int bytesDownloaded { get; }",
        # Raises the disposed-download message for a disposed download.
        "public string url { get; }",
        # Raises the disposed-download message for a disposed download, then takes the downloaded bundle.
        "public AssetBundle assetBundle { get; }",
        # Raises the disposed-download message for a disposed download.
        "public ThreadPriority threadPriority { get; set; }",
        # Starts a cached download and makes the native request the managed one owns.
        "void INTERNAL_CALL_WWW(string url, ref Hash128 hash, uint crc)",
    ],
}
