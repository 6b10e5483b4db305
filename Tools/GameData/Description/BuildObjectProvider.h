#pragma once

#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"

#include <map>
#include <string>

class SerializedFileWriter;

// Where the builder puts each object it makes: the game's file (by the path other files name it
// with) and the object's identifier in it. Installed while the builder writes, so that references
// written with kReadWriteFromSerializedFile become (file index, identifier) pairs of the file
// being written, naming other files through its external references.
class BuildObjectProvider : public PersistentObjectProvider
{
public:
    BuildObjectProvider();
    ~BuildObjectProvider() override;
    BuildObjectProvider(const BuildObjectProvider&) = delete;
    BuildObjectProvider& operator=(const BuildObjectProvider&) = delete;

    void Place(int instanceID, const std::string& file, long long localID);
    // An object of a file the builder does not write (the engine's resource files): an id of its
    // own that references name it by, without an object behind it.
    int PlaceExternal(const std::string& file, long long localID);
    bool IsPlaced(int instanceID) const { return m_Places.count(instanceID) != 0; }

    // The file being written and its writer, which gains an external reference for each other
    // file its objects name.
    void BeginFile(const std::string& file, SerializedFileWriter& writer);
    void EndFile();

    Object* ReadObject(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    Object* GetPartiallyLoadedObject(int instanceID) override;
    Object* PreallocateObjectThreaded(int instanceID) override;
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result) override;
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;

private:
    struct Location
    {
        std::string file;
        long long localID;
    };
    std::map<int, Location> m_Places;
    PersistentObjectProvider* m_Previous;
    std::string m_File;
    SerializedFileWriter* m_Writer = nullptr;
    // Ids of external objects count down from here, below any the registry hands out.
    int m_NextExternalID = -1000000000;
};
