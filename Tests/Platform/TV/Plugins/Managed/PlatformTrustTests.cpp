// The trust check end to end: signatures verified by the engine assembly's managed check against
// keys made for the test, native imports through the plug-in loader, and which assemblies count
// as platform code.
#include "Platform/TV/Plugins/NativePlugins.h"
#include "Platform/TV/Plugins/ZRKVerify.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Platform/TV/Plugins/Managed/TestSigningKey.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace
{
typedef ZRKVerify::Bytes Bytes;

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Keys are slow to make: one pair of each size for the whole program.
TestSigningKey& EngineKey()
{
    static TestSigningKey s_Key(512);
    return s_Key;
}

TestSigningKey& PluginKey()
{
    static TestSigningKey s_Key(1024);
    return s_Key;
}

class PlatformTrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        ASSERT_TRUE(EngineKey().IsMade() && PluginKey().IsMade());
        ASSERT_TRUE(m_Folder.IsMade());
        m_SavedServices = GetMonoServices();
        m_PreviousManager = GetManagerPtrFromContext(kMonoManager);
        SetManagerPtrInContext(kMonoManager, &TestMonoManager());
        NativePluginsTest::InstallServices();
        ZRKVerify::ResetTrustSettings();
        ZRKVerify::GetTrustSettings().engineKey = EngineKey().PublicKeyBlob();
        ZRKVerify::GetTrustSettings().pluginKey = PluginKey().PublicKeyBlob();
        m_PreviousApplicationPath = GetApplicationPath();
        SetApplicationPath(m_Folder.Path("app"));
        mkdir(m_Folder.Path("app").c_str(), 0755);
        mkdir(m_Folder.Path("dtv").c_str(), 0755);
        NativePluginsTest::SetPluginFolder((m_Folder.Path("dtv") + "/").c_str());
    }
    void TearDown() override
    {
        UnloadAllPlugins();
        NativePluginsTest::SetPluginFolder(nullptr);
        SetApplicationPath(m_PreviousApplicationPath);
        ZRKVerify::ResetTrustSettings();
        GetMonoServices() = m_SavedServices;
        SetManagerPtrInContext(kMonoManager, m_PreviousManager);
    }
    // Writes path + ".signature" (or the given signature path) with the key's signature of path.
    static void SignFile(const std::string& path, const std::string& signaturePath, const TestSigningKey& key)
    {
        WriteFile(signaturePath, key.Sign(ReadFile(path)));
    }

    TemporaryFolder m_Folder { "trust" };
    MonoServices m_SavedServices;
    Object* m_PreviousManager = nullptr;
    std::string m_PreviousApplicationPath;
};
} // namespace

TEST_F(PlatformTrustTest, TheManagedCheckAcceptsOnlyTheKeysOwnSignatureOfTheFile)
{
    const std::string file = m_Folder.Path("file.bin");
    WriteFile(file, Bytes { 'p', 'l', 'u', 'g', '-', 'i', 'n' });
    SignFile(file, file + ".engine", EngineKey());
    SignFile(file, file + ".plugin", PluginKey());
    struct Case
    {
        const char* what;
        const char* signature;
        bool engineKey;
        bool verified;
    };
    const Case cases[] = {
        { "plug-in key", ".plugin", false, true },
        { "engine key", ".engine", true, true },
        { "the other key's signature", ".engine", false, false },
        { "plug-in signature against the engine key", ".plugin", true, false },
        { "no signature file", ".absent", false, false },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(c.verified, ZRKVerify::VerifyCorvaneFile(file.c_str(), (file + c.signature).c_str(), c.engineKey))
            << c.what;
    }

    WriteFile(file, Bytes { 'P', 'l', 'u', 'g', '-', 'i', 'n' }); // changed after signing
    ConsoleCapture console;
    EXPECT_FALSE(ZRKVerify::VerifyCorvaneFile(file.c_str(), (file + ".plugin").c_str(), false));
    EXPECT_TRUE(console.Contains("File failed verification: " + file)) << console.Get();
}

TEST_F(PlatformTrustTest, TheManagedCheckRefusesADamagedKeyOrSignatureWithoutThrowing)
{
    const Bytes file = { 'p', 'l', 'u', 'g', '-', 'i', 'n' };
    const Bytes key = PluginKey().PublicKeyBlob();
    const Bytes signature = PluginKey().Sign(file);
    Bytes cutKey(key.begin(), key.begin() + 16);
    Bytes longerBits = key;
    longerBits[13] = static_cast<unsigned char>(longerBits[13] * 2); // the bit length's second byte
    Bytes shortSignature(signature.begin(), signature.end() - 1);
    Bytes longSignature = signature;
    longSignature.insert(longSignature.end(), signature.begin(), signature.end());
    struct Case
    {
        const char* what;
        Bytes key;
        Bytes signature;
    };
    const Case cases[] = {
        { "no key", Bytes(), signature },
        { "a key cut after its header", cutKey, signature },
        { "a key longer by its bit length than its modulus", longerBits, signature },
        { "no signature", key, Bytes() },
        { "a signature a byte short", key, shortSignature },
        { "a signature twice as long", key, longSignature },
    };
    bool threw = false;
    ASSERT_TRUE(ZRKVerify::VerifySignatureInEngineAssembly(file, signature, key, threw));
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(ZRKVerify::VerifySignatureInEngineAssembly(file, c.signature, c.key, threw)) << c.what;
        EXPECT_FALSE(threw) << c.what << ": " << console.Get();
    }
}

TEST_F(PlatformTrustTest, AScriptsImportReachesASignedPluginAndANameWithoutOneFails)
{
    const std::string plugin = m_Folder.Path("dtv/libVeltoSignedPlugin.so");
    WriteFile(plugin, ReadFile(TestGameFolder() + "/User/libVeltoTestNative.so"));
    SignFile(plugin, m_Folder.Path("app/libVeltoSignedPlugin.so.signature"), PluginKey());

    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), VELTO_PLUGIN_IMPORTS_ASSEMBLY);
    ASSERT_NE(nullptr, assembly);
    MonoImage* image = mono_assembly_get_image(assembly);
    ConsoleCapture console;
    mono_velto_apply_plugin_lookup(image);
    MonoClass* imports = mono_class_from_name(image, "PluginTests", "PluginImports");
    ASSERT_NE(nullptr, imports);
    EXPECT_EQ("42", MonoStringToCppChecked(CallStaticMonoMethod(imports, "CallSigned")));
    EXPECT_EQ("DllNotFoundException", MonoStringToCppChecked(CallStaticMonoMethod(imports, "CallMissing")));
    EXPECT_TRUE(console.Contains("ERROR: File does not exist " + m_Folder.Path("dtv/libVeltoMissingPlugin.so") + "\n"))
        << console.Get();
    EXPECT_EQ(1, PluginsGetCount());
}

TEST_F(PlatformTrustTest, TheEngineAssemblyIsPlatformCodeByItsBuildDigestOrItsSignature)
{
    const std::string engine = TestMonoManager().GetAssemblyPath(0);
    // The build wrote the digest of the assembly it made; the test game holds a copy of it.
    EXPECT_EQ(ZRKVerify::GetTrustSettings().engineSha, ComputeFileSHA1Hex(engine.c_str()));
    {
        ConsoleCapture console;
        EXPECT_TRUE(isPlatformCodeCallback(engine.c_str()));
        EXPECT_TRUE(console.Contains("Platform assembly: " + engine)) << console.Get();
    }

    ZRKVerify::GetTrustSettings().engineSha = std::string(40, '0');
    {
        ConsoleCapture console;
        EXPECT_FALSE(isPlatformCodeCallback(engine.c_str())); // no signature file yet
        EXPECT_TRUE(console.Contains("Non platform assembly: " + engine)) << console.Get();
    }
    // Beside it in the runtime's folder, a signature made with the engine key.
    const std::string signature = engine + ".signature";
    SignFile(engine, signature, EngineKey());
    {
        ConsoleCapture console;
        EXPECT_TRUE(isPlatformCodeCallback(engine.c_str()));
        EXPECT_TRUE(console.Contains("Platform assembly: " + engine)) << console.Get();
    }
    // The plug-in key does not sign what lies in the runtime's folder.
    SignFile(engine, signature, PluginKey());
    {
        ConsoleCapture console;
        EXPECT_FALSE(isPlatformCodeCallback(engine.c_str()));
    }
    std::remove(signature.c_str());
}
