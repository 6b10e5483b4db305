// The experimental web request's three internal calls: each registrar binds its one name, and the
// start-up registration binds none of them.
#include "Modules/Networking/WebRequestBindings.h"
#include "Runtime/Mono/InternalCallRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_WebRequestBoundNames;

void RecordWebRequestName(const char* name)
{
    s_WebRequestBoundNames.push_back(name);
}

const char* const kWebRequestMembers[] = {
    "VeltoEngine.Experimental.Networking.UploadHandler::InternalDestroy",
    "VeltoEngine.Experimental.Networking.DownloadHandler::InternalDestroy",
    "VeltoEngine.Experimental.Networking.VeltoWebRequest::InternalDestroy",
};
} // namespace

TEST(WebRequestBindings, EachRegistrarBindsItsMemberAndStartUpBindsNone)
{
    s_WebRequestBoundNames.clear();
    SetBoundNameObserver(&RecordWebRequestName);
    ExportUploadHandlerBindings();
    ExportDownloadHandlerBindings();
    ExportWebRequestBindings();
    EXPECT_EQ(
        s_WebRequestBoundNames, std::vector<std::string>(std::begin(kWebRequestMembers), std::end(kWebRequestMembers)));

    s_WebRequestBoundNames.clear();
    RegisterAllInternalCalls();
    SetBoundNameObserver(nullptr);
    EXPECT_FALSE(s_WebRequestBoundNames.empty()) << "the start-up list binds the other groups";
    for (const char* member : kWebRequestMembers)
        EXPECT_EQ(std::count(s_WebRequestBoundNames.begin(), s_WebRequestBoundNames.end(), member), 0) << member;
}
