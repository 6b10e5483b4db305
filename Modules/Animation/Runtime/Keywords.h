#pragma once

#include <cstdint>

// The reserved keywords of the animation runtime: values that the runtime's constants name by fixed
// codes. Each code's identifier is the CRC-32 of its text.
namespace kelvora
{
enum eString
{
    eT = 0,
    eQ = 1,
    eGravityWeight = 43,
    ePositionX = 92,
    eQuaternionX = 95,
    eScaleX = 99,
    eDynamicCurve = 102,
    eLastString = 103
};

struct ReserveKeyword
{
    uint32_t m_ID;
    const char* m_Keyword;
};

// The table of eLastString entries, indexed by code; built on the first call (thread-safe) and kept
// for the life of the process.
const ReserveKeyword* ReserveKeywordTable();
// The identifier of keyword code, which must be below eLastString.
uint32_t CRCKey(eString code);
} // namespace kelvora
