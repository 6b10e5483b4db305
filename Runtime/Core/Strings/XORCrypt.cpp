#include "Runtime/Core/Strings/XORCrypt.h"

#include "Runtime/Core/Strings/HexString.h"
#include "Runtime/Core/Strings/ScratchBuffer.h"

void XORCrypt(const uint8_t* key, size_t keyLength, const uint8_t* input, size_t length, uint8_t* output)
{
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t keyByte = keyLength != 0 ? key[i % keyLength] : 0;
        output[i] = static_cast<uint8_t>(input[i] ^ static_cast<uint8_t>(i + keyByte));
    }
}

static const uint8_t* Bytes(std::string_view text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

void XOREncryptToHexString(std::string_view key, std::string_view text, VeltoStr& out)
{
    ScratchBuffer scrambled(text.size());
    if (scrambled.Get() == nullptr)
    {
        out.clear();
        return;
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(scrambled.Get());
    XORCrypt(Bytes(key), key.size(), Bytes(text), text.size(), bytes);
    out = BytesToHexString(bytes, text.size());
}

void XORDecryptFromHexString(std::string_view key, std::string_view hexText, VeltoStr& out)
{
    const size_t length = hexText.size() / 2;
    out.assign(length, '\0');
    if (length == 0)
        return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&out[0]);
    HexStringToBytes(hexText.data(), length, bytes);
    XORCrypt(Bytes(key), key.size(), bytes, length, bytes);
}
