# The class library's console writer; its managed side lives in the runtime's own library.
CLASS = {
    "registrar": "Utils",
    "managed": "System.IO.VeltoLogWriter",
    "declare": False,
    "calls": [
        "public static void WriteStringToVeltoLog(string text)",
    ],
}
