CLASS = {
    "registrar": "CorvaneTV",
    "managed": "VeltoEngine.CorvaneTV/OpenAPI",
    "order": 1,
    "includes": ["Platform/TV/Host/DrevtalFramework.h"],
    "calls": [
        # The open API is asked afresh for every call: its answers change while the game runs.
        {"call": "public static int serverType { get; }", "get": "DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetServerType"},
        # Reaches the host's open API through the pointer its instance gives, which no forward form walks.
        "public static string timeOnTV { get; }",
        # Reaches the host's open API through the pointer its instance gives, which no forward form walks.
        "public static string uid { get; }",
        # Reaches the host's open API through the pointer its instance gives, which no forward form walks.
        "public static string dUid { get; }",
    ],
}
