#pragma once

// The global identity of a stored object: the row of its file in the persistent manager's path
// table and its local identifier inside that file (64-bit, as files store it).
struct SerializedObjectIdentifier
{
    int serializedFileIndex = -1;
    long long localIdentifierInFile = 0;

    SerializedObjectIdentifier() { }
    SerializedObjectIdentifier(int fileIndex, long long localID)
        : serializedFileIndex(fileIndex)
        , localIdentifierInFile(localID)
    {
    }

    friend bool operator<(const SerializedObjectIdentifier& left, const SerializedObjectIdentifier& right)
    {
        if (left.serializedFileIndex != right.serializedFileIndex)
            return left.serializedFileIndex < right.serializedFileIndex;
        return left.localIdentifierInFile < right.localIdentifierInFile;
    }
    friend bool operator==(const SerializedObjectIdentifier& left, const SerializedObjectIdentifier& right)
    {
        return left.serializedFileIndex == right.serializedFileIndex
            && left.localIdentifierInFile == right.localIdentifierInFile;
    }
};
