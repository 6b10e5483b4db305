CLASS = {
    "registrar": "CorvaneTV",
    "managed": "VeltoEngine.CorvaneTV/OpenAPI",
    "order": 1,
    "calls": [
        "public static int serverType { get; }",
        "public static string timeOnTV { get; }",
        "public static string uid { get; }",
        "public static string dUid { get; }",
    ],
}
