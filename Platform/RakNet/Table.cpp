#include "Platform/RakNet/Table.h"

#include <cstring>

namespace DataStructures
{
void Table::Cell::Set(double number)
{
    isEmpty = false;
    i = number;
    c.clear();
}

void Table::Cell::Set(const std::string& text)
{
    Set(text.data(), text.size());
}

void Table::Cell::Set(const void* data, size_t size)
{
    isEmpty = false;
    i = static_cast<double>(size);
    const char* bytes = static_cast<const char*>(data);
    c.assign(bytes, bytes + size);
}

void Table::Cell::Clear()
{
    isEmpty = true;
    i = 0.0;
    c.clear();
}

bool Table::Cell::operator==(const Cell& other) const
{
    return isEmpty == other.isEmpty && i == other.i && c == other.c;
}

void Table::AddColumn(const std::string& name, ColumnType type)
{
    m_Columns.push_back(Column { name, type });
    for (Row& row : m_Rows)
        row.cells.resize(m_Columns.size());
}

void Table::AddRow(uint32_t rowId, std::vector<Cell> cells)
{
    cells.resize(m_Columns.size());
    m_Rows.push_back(Row { rowId, std::move(cells) });
}

void Table::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}
} // namespace DataStructures
