# The script download: its first field holds the native request, which it holds one reference to.
CLASS = {
    "registrar": "Utils",
    "managed": "VeltoEngine.WWW",
    "intptr": "WWW",
    "header": "Runtime/Web/WWW.h",
    "order": -1,
    "calls": [
        # Frees the download, cancelling it when asked.
        "void DestroyWWW(bool cancel)",
        # Starts the download with the script's body and headers.
        "void InitWWW(string url, byte[] postData, string[] iHeaders)",
        # Fixed on the player: answers false.
        "static bool enforceWebSecurityRestrictions()",
        # Raises the disposed-download message for a disposed download.
        "public string responseHeadersString { get; }",
        # Copies the downloaded bytes into a managed array.
        "public byte[] bytes { get; }",
        # Raises the disposed-download message for a disposed download; 0 before the data is there.
        "public int size { get; }",
        # Raises the disposed-download message for a disposed download; no error gives null.
        "public string error { get; }",
        # Decodes the download into a new texture.
        "Texture2D GetTexture(bool markNonReadable)",
        # Makes an audio clip of the download.
        "AudioClip GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType)",
        # Decodes the download into the script's texture.
        "public void LoadImageIntoTexture(Texture2D tex)",
        # Raises the disposed-download message for a disposed download.
        "public bool isDone { get; }",
        # Downloads the address now and returns the text.
        "public static string GetURL(string url)",
        # Raises the disposed-download message for a disposed download.
        "public float progress { get; }",
        # Raises the disposed-download message for a disposed download.
        "public float uploadProgress { get; }",
        # Raises the disposed-download message for a disposed download.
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
