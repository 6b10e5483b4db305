#include "Runtime/Files/HandlerChain.h"

#include <algorithm>
#include <cstring>

// Asks each link, last pushed first, and stops at the first that says yes.
#define ANY_LINK(call)                                                                                                 \
    for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)                                                 \
    {                                                                                                                  \
        if ((*link)->call)                                                                                             \
            return true;                                                                                               \
    }                                                                                                                  \
    return false

HandlerChain& HandlerChain::Then(FileSystemHandler* handler)
{
    PushHandler(handler);
    return *this;
}

HandlerChain& HandlerChain::First(FileSystemHandler* handler)
{
    ClearHandlers();
    PushHandler(handler);
    return *this;
}

void HandlerChain::PopHandler(FileSystemHandler* handler)
{
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), handler), m_Links.end());
}

FileSystemHandler* HandlerChain::FirstLinkHolding(const FileEntryData& entry) const
{
    for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)
    {
        if ((*link)->Exists(entry))
            return *link;
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior)
{
    ANY_LINK(Open(entry, permission, behavior));
}

uint64_t HandlerChain::Size(const FileEntryData& entry)
{
    FileSystemHandler* link = FirstLinkHolding(entry);
    return link != nullptr ? link->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path) const
{
    ANY_LINK(CanHandle(path));
}

std::string HandlerChain::ToAbsolute(const char* path)
{
    for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)
    {
        std::string absolute = (*link)->ToAbsolute(path);
        if (absolute != path)
            return absolute;
    }
    return path;
}

bool HandlerChain::IsAbsoluteFilePath(const char* path)
{
    ANY_LINK(IsAbsoluteFilePath(path));
}

void HandlerChain::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.accessorHandler = this;
}

bool HandlerChain::Parent(const FileEntryData& entry, std::string& parentPath)
{
    ANY_LINK(Parent(entry, parentPath));
}

const char* HandlerChain::Filename(const FileEntryData& entry) const
{
    for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)
    {
        if (const char* name = (*link)->Filename(entry))
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDir(const FileEntryData& entry) const
{
    FileSystemHandler* link = FirstLinkHolding(entry);
    return link != nullptr && link->IsDir(entry);
}

bool HandlerChain::IsHidden(const FileEntryData& entry) const
{
    FileSystemHandler* link = FirstLinkHolding(entry);
    return link != nullptr && link->IsHidden(entry);
}

bool HandlerChain::IsSymLink(const FileEntryData& entry) const
{
    FileSystemHandler* link = FirstLinkHolding(entry);
    return link != nullptr && link->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(const FileEntryData& entry) const
{
    FileSystemHandler* link = FirstLinkHolding(entry);
    return link != nullptr ? link->LastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(const FileEntryData& entry)
{
    ANY_LINK(IsLocked(entry));
}

bool HandlerChain::SetFlags(FileEntryData& entry, uint32_t flags, uint32_t mask)
{
    ANY_LINK(SetFlags(entry, flags, mask));
}

bool HandlerChain::CreateAsFile(FileEntryData& entry)
{
    ANY_LINK(CreateAsFile(entry));
}

bool HandlerChain::CreateAsDir(FileEntryData& entry)
{
    ANY_LINK(CreateAsDir(entry));
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    ANY_LINK(Delete(entry, recursive));
}

bool HandlerChain::Target(const FileEntryData& entry, FileSystemEntry& target) const
{
    ANY_LINK(Target(entry, target));
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockMode mode)
{
    ANY_LINK(Lock(entry, mode));
}

bool HandlerChain::Copy(FileEntryData& from, FileEntryData& to)
{
    ANY_LINK(Copy(from, to));
}

bool HandlerChain::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    ANY_LINK(AtomicMove(from, to));
}

bool HandlerChain::MakeLocal(FileEntryData& entry, bool flag)
{
    ANY_LINK(MakeLocal(entry, flag));
}

bool HandlerChain::Enumerate(
    const char* path, FileEntryInfoList* out, bool recursive, void** context, FileEnumerationFlag flags) const
{
    bool any = false;
    for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)
    {
        if ((*link)->Enumerate(path, out, recursive, context, flags))
            any = true;
    }
    return any;
}

bool HandlerChain::Exists(const FileEntryData& entry) const
{
    ANY_LINK(Exists(entry));
}
