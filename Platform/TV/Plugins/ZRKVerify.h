#pragma once

#include <string>
#include <vector>

// The platform trust check: native plug-ins and managed assemblies count as the platform's own
// only when their detached RSA signature verifies, and the engine's managed assembly also when
// its SHA-1 digest is the one this build made.
namespace ZRKVerify
{
typedef std::vector<unsigned char> Bytes;
// Checks a signature over the file's bytes against an RSA public-key blob (type byte 6, version
// byte 2, key header, modulus). The default asks the engine's managed assembly.
typedef bool (*SignatureVerifier)(const Bytes& file, const Bytes& signature, const Bytes& publicKey);

struct TrustSettings
{
    // 40 lower-case hexadecimal characters; by default the digest of this build's assembly.
    std::string engineSha;
    // Public-key blobs: the engine key (512-bit) signs what lies in the platform folder, the
    // plug-in key (1024-bit) everything else. By default the project's own keys.
    Bytes engineKey;
    Bytes pluginKey;
    SignatureVerifier verifier;
};

TrustSettings& GetTrustSettings();
// Back to the defaults.
void ResetTrustSettings();

bool VerifyVeltoEngineSha1(const char* path);
// Reads both files whole and asks the verifier; logs "File failed verification" when it says no.
bool VerifyCorvaneFile(const char* file, const char* signatureFile, bool engineKey);
// Calls VeltoEngine.Security.VerifySignature of the loaded engine assembly; false without one.
bool VerifySignatureInEngineAssembly(const Bytes& file, const Bytes& signature, const Bytes& publicKey);
// The same; threw says whether the managed check threw (and logged) instead of answering.
bool VerifySignatureInEngineAssembly(const Bytes& file, const Bytes& signature, const Bytes& publicKey, bool& threw);
} // namespace ZRKVerify

// The SHA-1 digest of a file as 40 lower-case hexadecimal characters; "" when it cannot be opened.
std::string ComputeFileSHA1Hex(const char* path);
