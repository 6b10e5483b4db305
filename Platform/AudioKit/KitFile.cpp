#include "Platform/AudioKit/KitInternal.h"

#include <cstdio>
#include <cstring>

// The bytes of a sound: from memory, through file callbacks, or from a plain file. A range of a
// file (an offset and a length) reads as a file of its own.
namespace
{
class MemoryFile : public audiokit::KitFile
{
public:
    MemoryFile(const void* data, unsigned int size)
        : m_Data(static_cast<const unsigned char*>(data))
    {
        m_Size = size;
    }

    FMOD_RESULT Read(void* buffer, unsigned int bytes, unsigned int* got) override
    {
        unsigned int left = m_Size - m_Position;
        unsigned int count = bytes < left ? bytes : left;
        if (count != 0)
            std::memcpy(buffer, m_Data + m_Position, count);
        m_Position += count;
        *got = count;
        return count == bytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
    }

    FMOD_RESULT Seek(unsigned int position) override
    {
        if (position > m_Size)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        m_Position = position;
        return FMOD_OK;
    }

private:
    const unsigned char* m_Data;
};

// A file through callbacks or stdio, seen from offset for length bytes.
class RangeFile : public audiokit::KitFile
{
public:
    RangeFile(const audiokit::FileCallbacks& callbacks, void* userData)
        : m_Callbacks(callbacks)
        , m_UserData(userData)
    {
    }

    ~RangeFile() override
    {
        if (m_Stdio != nullptr)
            std::fclose(m_Stdio);
        else if (m_Handle != nullptr && m_Callbacks.close != nullptr)
            m_Callbacks.close(m_Handle, m_UserData);
    }

    FMOD_RESULT Open(const char* name, unsigned int offset, unsigned int length)
    {
        unsigned int whole = 0;
        if (m_Callbacks.open != nullptr)
        {
            FMOD_RESULT result = m_Callbacks.open(name, 0, &whole, &m_Handle, &m_UserData);
            if (result != FMOD_OK)
                return result;
        }
        else
        {
            m_Stdio = std::fopen(name, "rb");
            if (m_Stdio == nullptr)
                return FMOD_ERR_FILE_NOTFOUND;
            if (std::fseek(m_Stdio, 0, SEEK_END) != 0)
                return FMOD_ERR_FILE_BAD;
            long end = std::ftell(m_Stdio);
            if (end < 0 || end > 0x7fffffffL)
                return FMOD_ERR_FILE_BAD;
            whole = static_cast<unsigned int>(end);
        }
        if (offset > whole)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        m_Offset = offset;
        m_Size = length != 0 && length <= whole - offset ? length : whole - offset;
        return Seek(0);
    }

    FMOD_RESULT Read(void* buffer, unsigned int bytes, unsigned int* got) override
    {
        *got = 0;
        unsigned int left = m_Size - m_Position;
        unsigned int want = bytes < left ? bytes : left;
        unsigned int count = 0;
        FMOD_RESULT result = FMOD_OK;
        if (want != 0)
        {
            if (m_Stdio != nullptr)
                count = static_cast<unsigned int>(std::fread(buffer, 1, want, m_Stdio));
            else if (m_Callbacks.read != nullptr)
                result = m_Callbacks.read(m_Handle, buffer, want, &count, m_UserData);
            if (count > want)
                count = want;
        }
        m_Position += count;
        *got = count;
        if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
            return result;
        return count == bytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
    }

    FMOD_RESULT Seek(unsigned int position) override
    {
        if (position > m_Size)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        FMOD_RESULT result = FMOD_OK;
        if (m_Stdio != nullptr)
            result = std::fseek(m_Stdio, static_cast<long>(m_Offset) + static_cast<long>(position), SEEK_SET) == 0
                ? FMOD_OK
                : FMOD_ERR_FILE_COULDNOTSEEK;
        else if (m_Callbacks.seek != nullptr)
            result = m_Callbacks.seek(m_Handle, m_Offset + position, m_UserData);
        if (result == FMOD_OK)
            m_Position = position;
        return result;
    }

private:
    audiokit::FileCallbacks m_Callbacks;
    void* m_UserData;
    void* m_Handle = nullptr;
    std::FILE* m_Stdio = nullptr;
    unsigned int m_Offset = 0;
};
} // namespace

namespace audiokit
{
std::unique_ptr<KitFile> OpenMemoryFile(const void* data, unsigned int size)
{
    return std::unique_ptr<KitFile>(new MemoryFile(data, size));
}

FMOD_RESULT OpenNamedFile(const char* name, const FileCallbacks& callbacks, void* userData, unsigned int offset,
    unsigned int length, std::unique_ptr<KitFile>* file)
{
    std::unique_ptr<RangeFile> opened(new RangeFile(callbacks, userData));
    FMOD_RESULT result = opened->Open(name, offset, length);
    if (result != FMOD_OK)
        return result;
    *file = std::move(opened);
    return FMOD_OK;
}
} // namespace audiokit
