// Crash reports: this player writes none, so scripts see an empty list and nothing to remove.
#include "CrashReporterBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"

#include <string>
#include <vector>

MonoArray* CrashReport_CUSTOM_GetReports()
{
    // Never null: scripts index the list without a check.
    return StringVectorToScripting(std::vector<std::string>());
}

void CrashReport_CUSTOM_GetReportData(const ICallString&, double& secondsSinceUnixEpoch, MonoObject*& text)
{
    secondsSinceUnixEpoch = 0.0;
    text = reinterpret_cast<MonoObject*>(ScriptingStringFromUTF8(std::string()));
}

bool CrashReport_CUSTOM_RemoveReport(const ICallString&)
{
    return false;
}
