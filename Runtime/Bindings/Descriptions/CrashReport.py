CLASS = {
    "registrar": "CrashReporter",
    "managed": "VeltoEngine.CrashReport",
    "calls": [
        "static string[] GetReports()",
        "static void GetReportData(string id, out double secondsSinceUnixEpoch, out string text)",
        "static bool RemoveReport(string id)",
    ],
}
