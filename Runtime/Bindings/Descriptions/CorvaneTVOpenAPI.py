CLASS = {
    "registrar": "CorvaneTV",
    "managed": "VeltoEngine.CorvaneTV/OpenAPI",
    "order": 1,
    "includes": ["Platform/TV/Host/DrevtalFramework.h"],
    "calls": [
        # The open API is asked afresh for every call: its answers change while the game runs.
        {"call": "public static int serverType { get; }", "get": "DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetServerType"},
        "public static string timeOnTV { get; }",
        "public static string uid { get; }",
        "public static string dUid { get; }",
    ],
}
