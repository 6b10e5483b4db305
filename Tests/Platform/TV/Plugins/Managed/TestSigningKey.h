#pragma once

#include <memory>
#include <vector>

// An RSA key pair made for one test, never stored: its public half as a public-key blob (type
// byte 6, version byte 2, key header, little-endian modulus) and PKCS #1 v1.5 SHA-1 signatures.
class TestSigningKey
{
public:
    typedef std::vector<unsigned char> Bytes;

    explicit TestSigningKey(int bits);
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    bool IsMade() const { return m_Key != nullptr; }
    Bytes PublicKeyBlob() const;
    Bytes Sign(const Bytes& data) const;

private:
    struct evp_pkey_st* m_Key;
};
