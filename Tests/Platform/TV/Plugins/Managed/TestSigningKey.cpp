#include "Tests/Platform/TV/Plugins/Managed/TestSigningKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace
{
const unsigned char kPublicKeyBlob = 6;
const unsigned char kBlobVersion = 2;
const unsigned int kSignatureAlgorithm = 0x2400;

void AppendWord(TestSigningKey::Bytes& out, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

unsigned int ReadNumber(EVP_PKEY* key, const char* name, TestSigningKey::Bytes* littleEndian, int bytes)
{
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
        return 0;
    unsigned int low = static_cast<unsigned int>(BN_get_word(number));
    if (littleEndian != nullptr)
    {
        littleEndian->resize(bytes);
        BN_bn2lebinpad(number, littleEndian->data(), bytes);
    }
    BN_free(number);
    return low;
}
} // namespace

TestSigningKey::TestSigningKey(int bits)
    : m_Key(EVP_RSA_gen(static_cast<unsigned int>(bits)))
{
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(m_Key);
}

TestSigningKey::Bytes TestSigningKey::PublicKeyBlob() const
{
    const int bits = EVP_PKEY_get_bits(m_Key);
    Bytes modulus;
    ReadNumber(m_Key, OSSL_PKEY_PARAM_RSA_N, &modulus, bits / 8);
    const unsigned int exponent = ReadNumber(m_Key, OSSL_PKEY_PARAM_RSA_E, nullptr, 0);
    Bytes blob = { kPublicKeyBlob, kBlobVersion, 0, 0 };
    AppendWord(blob, kSignatureAlgorithm);
    blob.insert(blob.end(), { 'R', 'S', 'A', '1' });
    AppendWord(blob, static_cast<unsigned int>(bits));
    AppendWord(blob, exponent);
    blob.insert(blob.end(), modulus.begin(), modulus.end());
    return blob;
}

TestSigningKey::Bytes TestSigningKey::Sign(const Bytes& data) const
{
    Bytes signature;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t length = 0;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, m_Key) == 1
        && EVP_DigestSign(context, nullptr, &length, data.data(), data.size()) == 1)
    {
        signature.resize(length);
        if (EVP_DigestSign(context, signature.data(), &length, data.data(), data.size()) != 1)
            signature.clear();
        signature.resize(length);
    }
    EVP_MD_CTX_free(context);
    return signature;
}
