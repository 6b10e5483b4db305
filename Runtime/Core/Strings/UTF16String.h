#pragma once

#include "Runtime/Core/ExportMacros.h"

#include <cstddef>
#include <cstdint>

// A managed string, opaque to the core.
struct ScriptingString;
typedef ScriptingString* ScriptingStringPtr;

// What the holder needs of the managed runtime; the scripting bridge installs it while the
// runtime runs. Without it no managed string exists: borrowing one gives the empty holder and
// GetScriptingString gives null.
struct UTF16StringScriptingHooks
{
    // A new managed string of zero-terminated UTF-16 text.
    ScriptingStringPtr (*newString)(const uint16_t* zeroTerminated);
    const uint16_t* (*characters)(ScriptingStringPtr string);
    int (*length)(ScriptingStringPtr string);
};
// Null uninstalls.
void SetUTF16StringScriptingHooks(const UTF16StringScriptingHooks* hooks);

// UTF-16 text, not zero-terminated, that either owns its buffer (label UTF16String) or borrows the
// characters of a managed string.
class UTF16String
{
public:
    UTF16String() = default;
    // Converts UTF-8 text; see InitFromCharPointer.
    explicit UTF16String(const char* utf8);
    // Borrows the managed string's characters; a null or empty string gives the empty holder.
    explicit UTF16String(ScriptingStringPtr managed);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Empty text gives the empty holder. Ill-formed UTF-8 gives length 0, though the buffer stays owned.
    void InitFromCharPointer(const char* utf8);
    // An owned copy of the other's units (nothing for an empty one).
    void CopyString(const UTF16String& other);
    // Points at characters owned elsewhere (a managed string's); they must outlive the borrow.
    void BorrowCharacters(const uint16_t* characters, int length);
    // Frees an owned buffer, then borrows the managed string's characters.
    void BorrowString(ScriptingStringPtr managed);
    // A new managed string with these characters; null for an empty holder.
    ScriptingStringPtr GetScriptingString() const;
    // Takes a buffer from AllocateUTF16Memory and owns it.
    void TakeOverPreAllocatedUTF16Bytes(uint16_t* buffer, int length);
    // Gives up an owned buffer to the caller (null when nothing is owned) and leaves the holder empty.
    uint16_t* DetachBuffer();

    const uint16_t* GetText() const { return m_Text; }
    int GetLength() const { return m_Length; }
    bool OwnsBuffer() const { return m_Owns; }
    bool IsEmpty() const { return m_Length == 0; }

private:
    void Release();

    uint16_t* m_Text = nullptr;
    int32_t m_Length = 0;
    bool m_Owns = false;
};

// Converts into a temporary holder and moves its buffer into the given one.
void UTF8ToUTF16String(const char* utf8, UTF16String& out);

// For code outside the engine: the holder's allocation and its take-over.
VELTO_EXPORT_C uint16_t* AllocateUTF16Memory(size_t bytes);
VELTO_EXPORT_C void UTF16String_TakeOverPreAllocatedUTF16Bytes(UTF16String* holder, uint16_t* buffer, int length);
