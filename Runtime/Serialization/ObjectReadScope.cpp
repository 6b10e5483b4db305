#include "Runtime/Serialization/ObjectReadScope.h"

#include "Runtime/Core/Strings/Format.h"

namespace
{
// Per thread: the loading thread and the main thread read objects at the same time.
thread_local ObjectReadScope* t_InnermostObjectRead = nullptr;

const char kOutOfBounds[] = "Position out of bounds!";
} // namespace

ObjectReadScope::ObjectReadScope(const CachedReader& reader, long long pathID, const char* className)
    : m_Reader(reader)
    , m_PathID(pathID)
    , m_ClassName(className)
    , m_Outer(t_InnermostObjectRead)
{
    t_InnermostObjectRead = this;
}

ObjectReadScope::~ObjectReadScope()
{
    t_InnermostObjectRead = m_Outer;
}

VeltoStr ObjectReadScope::DescribeOutOfBounds(const CachedReader& reader)
{
    // Only the innermost scope can be the reader's: an outer object's reader waits while the
    // inner object is read, and reads nothing until its scope is innermost again.
    const ObjectReadScope* scope = t_InnermostObjectRead;
    if (scope == nullptr || &scope->m_Reader != &reader)
        return VeltoStr(kOutOfBounds);
    return Format("The object at path id %lld (class %s) reads past its data: %s", scope->m_PathID,
        scope->m_ClassName != nullptr ? scope->m_ClassName : "unknown", kOutOfBounds);
}
