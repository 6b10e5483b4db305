CLASS = {
    "registrar": "CrashReporter",
    "managed": "VeltoEngine.CrashReport",
    "calls": [
        # No crash reports are kept: answers an empty array, never null.
        "static string[] GetReports()",
        # Returns the text as a new managed string.
        "static void GetReportData(string id, out double secondsSinceUnixEpoch, out string text)",
        # Fixed on the player: answers false.
        "static bool RemoveReport(string id)",
    ],
}
