#pragma once

// A reference to an object of a serialized file: 0 is the file itself, n > 0 its n-th external.
struct LocalSerializedObjectIdentifier
{
    int localSerializedFileIndex = 0;
    // 0 means no object.
    long long localIdentifierInFile = 0;

    bool operator==(const LocalSerializedObjectIdentifier& other) const
    {
        return localSerializedFileIndex == other.localSerializedFileIndex
            && localIdentifierInFile == other.localIdentifierInFile;
    }
};
