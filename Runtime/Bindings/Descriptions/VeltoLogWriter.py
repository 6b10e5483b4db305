# The class library's console writer; its managed side lives in the runtime's own library.
CLASS = {
    "registrar": "Utils",
    "managed": "System.IO.VeltoLogWriter",
    "declare": False,
    "calls": [
        # Hands the text on as a managed string.
        "public static void WriteStringToVeltoLog(string text)",
    ],
}
