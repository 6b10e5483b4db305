#pragma once

#include "Platform/RakNet/Table.h"

namespace RakNet
{
class BitStream;
}

// The wire form of the database's tables and cells. Everything read is checked against what the
// stream holds: a count that the remaining bits cannot carry fails the read before anything is
// allocated for it.
class TableSerializer
{
public:
    // A cell: whether it is empty, then a 64-bit number, or a 32-bit size and the bytes.
    static void SerializeCell(
        RakNet::BitStream* out, const DataStructures::Table::Cell& cell, DataStructures::Table::ColumnType type);
    static bool DeserializeCell(
        RakNet::BitStream* in, DataStructures::Table::Cell* cell, DataStructures::Table::ColumnType type);
    // Text of at most 65535 bytes: a 16-bit size and the bytes.
    static void SerializeString(RakNet::BitStream* out, const std::string& text);
    static bool DeserializeString(RakNet::BitStream* in, std::string* text);
    // The columns (count, then name and type of each), then the rows (count, then the id and a
    // cell per column of each).
    static void SerializeTable(const DataStructures::Table* table, RakNet::BitStream* out);
    // False (the table emptied) for anything malformed.
    static bool DeserializeTable(RakNet::BitStream* in, DataStructures::Table* table);
};
