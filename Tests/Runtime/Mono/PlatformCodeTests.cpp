// Which assemblies the runtime is told are platform code: the engine's own when its digest
// verifies, any other only when its signature does, checked with the key of its folder.
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct TrustAnswers
{
    bool engineDigest = false;
    bool signature = false;
    std::vector<std::string> digestChecks;
    std::vector<std::string> signatureChecks;
};
TrustAnswers s_Answers;

bool VerifyEngine(const std::string& path)
{
    s_Answers.digestChecks.push_back(path);
    return s_Answers.engineDigest;
}

bool VerifySigned(const std::string& path, const std::string& signaturePath, bool inRuntimeFolder)
{
    s_Answers.signatureChecks.push_back(path + "|" + signaturePath + "|" + (inRuntimeFolder ? "runtime" : "other"));
    return s_Answers.signature;
}

class PlatformCodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        s_Answers = TrustAnswers();
        m_Saved = GetMonoServices();
        GetMonoServices().verifyEngineAssembly = &VerifyEngine;
        GetMonoServices().verifySignedFile = &VerifySigned;
        m_PreviousManager = GetManagerPtrFromContext(kMonoManager);
        SetManagerPtrInContext(kMonoManager, &TestMonoManager());
    }
    void TearDown() override
    {
        GetMonoServices() = m_Saved;
        SetManagerPtrInContext(kMonoManager, m_PreviousManager);
    }

    MonoServices m_Saved;
    Object* m_PreviousManager = nullptr;
};
} // namespace

TEST_F(PlatformCodeTest, TheEngineAssemblyNeedsItsDigestAndEveryOtherFileItsSignature)
{
    const std::string engine = TestMonoManager().GetAssemblyPath(0);
    const std::string game = TestMonoManager().GetAssemblyPath(2);
    ASSERT_EQ(engine, TestGameFolder() + "/VeltoEngine.dll");
    struct Case
    {
        const char* what;
        std::string file;
        bool digest;
        bool signature;
        bool platform;
        const char* signatureCheck; // null when only the digest is asked
    };
    const std::string engineSigned = engine + "|" + engine + ".signature|runtime";
    const std::string gameSigned = game + "|" + game + ".signature|other";
    const std::string elsewhere = "/tmp/Other.dll";
    const std::string elsewhereSigned = elsewhere + "|" + elsewhere + ".signature|other";
    const Case cases[] = {
        { "engine, digest verifies", engine, true, false, true, nullptr },
        { "engine, digest fails, signature verifies", engine, false, true, true, engineSigned.c_str() },
        { "engine, neither", engine, false, false, false, engineSigned.c_str() },
        { "game assembly in User, signed", game, true, true, true, gameSigned.c_str() },
        { "game assembly in User, unsigned", game, true, false, false, gameSigned.c_str() },
        { "outside the runtime folders", elsewhere, true, false, false, elsewhereSigned.c_str() },
    };
    for (const Case& row : cases)
    {
        s_Answers = TrustAnswers();
        s_Answers.engineDigest = row.digest;
        s_Answers.signature = row.signature;
        ConsoleCapture console;
        EXPECT_EQ(isPlatformCodeCallback(row.file.c_str()), row.platform) << row.what;
        const std::string expected = std::string(row.platform ? "Platform" : "Non platform") + " assembly: " + row.file
            + " (this message is harmless)\n";
        EXPECT_EQ(console.Get(), expected) << row.what;
        if (row.signatureCheck == nullptr)
            EXPECT_TRUE(s_Answers.signatureChecks.empty()) << row.what;
        else
            EXPECT_EQ(s_Answers.signatureChecks, std::vector<std::string>({ row.signatureCheck })) << row.what;
    }
}

TEST_F(PlatformCodeTest, BackslashesAreFolderSeparatorsForTheFolderAnswer)
{
    std::string windowsStyle = TestGameFolder() + "\\Some.dll";
    isPlatformCodeCallback(windowsStyle.c_str());
    ASSERT_EQ(s_Answers.signatureChecks.size(), 1u);
    EXPECT_EQ(s_Answers.signatureChecks[0], windowsStyle + "|" + windowsStyle + ".signature|runtime");
    EXPECT_TRUE(s_Answers.digestChecks.empty()) << "only the engine's own path is digest-checked";
}
