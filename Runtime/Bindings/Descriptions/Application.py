CLASS = {
    "registrar": "VeltoEngineApplication",
    "managed": "VeltoEngine.Application",
    "calls": [
        "public static string embeddingHostName { get; }",
        "static void SetLogCallbackDefined(bool defined)",
    ],
}
