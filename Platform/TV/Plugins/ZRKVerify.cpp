#include "Platform/TV/Plugins/ZRKVerify.h"

#include "Platform/TV/Plugins/TrustKeys.h"
#include "Runtime/Core/Hash/SHA1.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstdio>
#include <cstring>

namespace
{
const size_t kDigestChunk = 1024;

ZRKVerify::TrustSettings MakeDefaults()
{
    ZRKVerify::TrustSettings settings;
    settings.engineSha = genEngineSha;
    settings.engineKey.assign(enginekey_pub, enginekey_pub + enginekey_pub_len);
    settings.pluginKey.assign(pluginkey_pub, pluginkey_pub + pluginkey_pub_len);
    settings.verifier = &ZRKVerify::VerifySignatureInEngineAssembly;
    return settings;
}

ZRKVerify::TrustSettings& Settings()
{
    static ZRKVerify::TrustSettings s_Settings = MakeDefaults();
    return s_Settings;
}

MonoArray* ToByteArray(const ZRKVerify::Bytes& bytes)
{
    MonoArray* array = scripting_array_new(mono_get_byte_class(), 1, bytes.size());
    if (array != nullptr && !bytes.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

bool ReadBytes(const char* path, ZRKVerify::Bytes& out)
{
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return false;
    out.assign(text.begin(), text.end());
    return true;
}
} // namespace

namespace ZRKVerify
{
TrustSettings& GetTrustSettings()
{
    return Settings();
}

void ResetTrustSettings()
{
    Settings() = MakeDefaults();
}

bool VerifyVeltoEngineSha1(const char* path)
{
    const std::string digest = ComputeFileSHA1Hex(path);
    return !digest.empty() && digest == Settings().engineSha;
}

bool VerifyCorvaneFile(const char* file, const char* signatureFile, bool engineKey)
{
    Bytes contents;
    Bytes signature;
    if (!ReadBytes(file, contents) || !ReadBytes(signatureFile, signature))
        return false;
    const TrustSettings& settings = Settings();
    const Bytes& key = engineKey ? settings.engineKey : settings.pluginKey;
    const bool verified = settings.verifier != nullptr && settings.verifier(contents, signature, key);
    if (!verified)
        ErrorStringMsg("File failed verification: %s\n", file);
    return verified;
}

bool VerifySignatureInEngineAssembly(const Bytes& file, const Bytes& signature, const Bytes& publicKey)
{
    bool threw = false;
    return VerifySignatureInEngineAssembly(file, signature, publicKey, threw);
}

bool VerifySignatureInEngineAssembly(const Bytes& file, const Bytes& signature, const Bytes& publicKey, bool& threw)
{
    threw = false;
    ScriptingInvocation invocation("VeltoEngine.dll", "VeltoEngine", "Security", "VerifySignature");
    if (invocation.method.IsNull())
        return false;
    invocation.arguments.AddArray(ToByteArray(file));
    invocation.arguments.AddArray(ToByteArray(signature));
    invocation.arguments.AddArray(ToByteArray(publicKey));
    const bool verified = invocation.Invoke<bool>();
    threw = invocation.exception != nullptr;
    return verified && !threw;
}
} // namespace ZRKVerify

std::string ComputeFileSHA1Hex(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return std::string();
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    velto::SHA1_CTX context;
    velto::SHA1_Init(&context);
    unsigned char chunk[kDigestChunk];
    long left = length > 0 ? length : 0;
    while (left > 0)
    {
        const size_t wanted = left < static_cast<long>(kDigestChunk) ? static_cast<size_t>(left) : kDigestChunk;
        const size_t read = std::fread(chunk, 1, wanted, file);
        if (read == 0)
            break;
        velto::SHA1_Update(&context, chunk, static_cast<unsigned int>(read));
        left -= static_cast<long>(read);
    }
    std::fclose(file);
    unsigned char digest[20];
    velto::SHA1_Final(&context, digest);
    return std::string(SHA1ToString(digest).c_str());
}
