#include "Tools/GameData/Description/BuildObjectProvider.h"

#include "Tools/DataWriter/SerializedFileWriter.h"

BuildObjectProvider::BuildObjectProvider()
    : m_Previous(GetPersistentObjectProvider())
{
    SetPersistentObjectProvider(this);
}

BuildObjectProvider::~BuildObjectProvider()
{
    SetPersistentObjectProvider(m_Previous);
}

void BuildObjectProvider::Place(int instanceID, const std::string& file, long long localID)
{
    m_Places[instanceID] = Location { file, localID };
}

int BuildObjectProvider::PlaceExternal(const std::string& file, long long localID)
{
    for (const auto& entry : m_Places)
        if (entry.first <= -1000000000 && entry.second.file == file && entry.second.localID == localID)
            return entry.first;
    const int id = m_NextExternalID--;
    Place(id, file, localID);
    return id;
}

void BuildObjectProvider::BeginFile(const std::string& file, SerializedFileWriter& writer)
{
    m_File = file;
    m_Writer = &writer;
}

void BuildObjectProvider::EndFile()
{
    m_File.clear();
    m_Writer = nullptr;
}

// The builder's objects are all in memory: nothing is loaded from a file.
Object* BuildObjectProvider::ReadObject(int)
{
    return nullptr;
}

bool BuildObjectProvider::IsObjectAvailable(int)
{
    return false;
}

Object* BuildObjectProvider::GetPartiallyLoadedObject(int)
{
    return nullptr;
}

Object* BuildObjectProvider::PreallocateObjectThreaded(int)
{
    return nullptr;
}

void BuildObjectProvider::InstanceIDToLocalSerializedObjectIdentifier(
    int instanceID, LocalSerializedObjectIdentifier& result)
{
    result.localSerializedFileIndex = 0;
    result.localIdentifierInFile = 0;
    const auto found = m_Places.find(instanceID);
    if (instanceID == 0 || found == m_Places.end() || m_Writer == nullptr)
        return;
    result.localIdentifierInFile = found->second.localID;
    if (found->second.file != m_File)
        result.localSerializedFileIndex = m_Writer->FindOrAddExternal(found->second.file.c_str());
}

// The builder writes; it reads nothing back through references.
void BuildObjectProvider::LocalSerializedObjectIdentifierToInstanceID(
    const LocalSerializedObjectIdentifier&, int& result)
{
    result = 0;
}

void BuildObjectProvider::MakeObjectUnpersistent(int, UnpersistMode) { }
