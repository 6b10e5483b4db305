// The platform trust check over outside bytes: a plug-in or an assembly, its detached signature
// file and the public-key blob it is checked against. Input: a control byte (bit 0: the engine
// key's slot, as for what lies in the runtime's folder, else the plug-in key's), the key blob and
// the signature (each behind a 16-bit big-endian length), then the file. The file and its
// ".signature" are written to a folder of the run and read back by the check as the plug-in loader
// reads them, the key put in its slot of the trust settings, and the file's digest compared with
// the engine assembly's. Every input ends verified or refused by the managed check's answer, never
// with the check throwing instead, a crash or a read outside the data.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"

#include "Platform/TV/Plugins/ZRKVerify.h"
#include "Runtime/Files/FileHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// A signature check that threw has no answer: a damaged key or signature must be refused.
bool VerifyOrStop(const ZRKVerify::Bytes& file, const ZRKVerify::Bytes& signature, const ZRKVerify::Bytes& key)
{
    bool threw = false;
    const bool verified = ZRKVerify::VerifySignatureInEngineAssembly(file, signature, key, threw);
    if (threw)
        std::abort();
    return verified;
}

// The run's folder, made on first use and removed with its two files when the process ends.
const char* RunFolder()
{
    static char s_Template[] = "/tmp/velto-fuzz-trust-XXXXXX";
    static const char* const s_Folder = mkdtemp(s_Template);
    static const bool s_RemovedAtExit = s_Folder != nullptr
        && std::atexit(
               []
               {
                   const std::string folder = s_Template;
                   std::remove((folder + "/libVeltoPlugin.so.signature").c_str());
                   std::remove((folder + "/libVeltoPlugin.so").c_str());
                   rmdir(folder.c_str());
               })
            == 0;
    (void)s_RemovedAtExit;
    return s_Folder;
}

ZRKVerify::Bytes TakeBlock(FuzzInput& input)
{
    const size_t length = input.TakeLength16();
    ZRKVerify::Bytes block(input.Rest(), input.Rest() + length);
    for (size_t i = 0; i < length; ++i)
        input.TakeByte();
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the check runs in the engine's assembly; a missing game folder is a build fault
    const char* folder = RunFolder();
    if (folder == nullptr)
        return 0;
    const std::string file = std::string(folder) + "/libVeltoPlugin.so";
    const std::string signature = file + ".signature";

    FuzzInput input(data, size);
    const bool engineKey = (input.TakeByte() & 1) != 0;
    const ZRKVerify::Bytes key = TakeBlock(input);
    const ZRKVerify::Bytes signatureBytes = TakeBlock(input);
    WriteBytesToFile(signatureBytes.data(), signatureBytes.size(), signature);
    WriteBytesToFile(input.Rest(), input.RestSize(), file);

    ZRKVerify::TrustSettings& settings = ZRKVerify::GetTrustSettings();
    (engineKey ? settings.engineKey : settings.pluginKey) = key;
    settings.verifier = &VerifyOrStop;
    ZRKVerify::VerifyCorvaneFile(file.c_str(), signature.c_str(), engineKey);
    ZRKVerify::VerifyVeltoEngineSha1(file.c_str());
    ZRKVerify::ResetTrustSettings();
    return 0;
}
