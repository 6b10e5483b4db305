#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataStructures
{
// A table of the lightweight database: named, typed columns and rows of cells by row id.
class Table
{
public:
    enum ColumnType : unsigned char
    {
        NUMERIC = 0,
        STRING = 1,
        BINARY = 2
    };

    // One value. A number is kept in i; text and binary data in c, with their size in i.
    struct Cell
    {
        Cell()
            : isEmpty(true)
            , i(0.0)
        {
        }
        void Set(double number);
        void Set(const std::string& text);
        void Set(const void* data, size_t size);
        void Clear();
        bool operator==(const Cell& other) const;
        bool operator!=(const Cell& other) const { return !(*this == other); }

        bool isEmpty;
        double i;
        std::vector<char> c;
    };

    struct Column
    {
        std::string name;
        ColumnType type;
    };

    struct Row
    {
        uint32_t rowId;
        std::vector<Cell> cells;
    };

    void AddColumn(const std::string& name, ColumnType type);
    // A row of one cell per column (missing cells are empty, extra ones dropped).
    void AddRow(uint32_t rowId, std::vector<Cell> cells);
    void Clear();

    const std::vector<Column>& GetColumns() const { return m_Columns; }
    const std::vector<Row>& GetRows() const { return m_Rows; }

private:
    std::vector<Column> m_Columns;
    std::vector<Row> m_Rows;
};
} // namespace DataStructures
