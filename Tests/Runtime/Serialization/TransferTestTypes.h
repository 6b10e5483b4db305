#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
#include <vector>

// Small serializable structures shared by the transfer tests.
struct BoolAlignInt
{
    DECLARE_SERIALIZE(BoolAlignInt)
    bool flag = false;
    int number = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(number, "number");
    }
};

struct Inner
{
    DECLARE_SERIALIZE(Inner)
    float x = 0;
    VeltoStr label;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(label, "label");
    }
    bool operator==(const Inner& other) const { return x == other.x && label == other.label; }
};

struct Everything
{
    DECLARE_SERIALIZE(Everything)
    bool b = false;
    unsigned char u8 = 0;
    short s16 = 0;
    int i32 = 0;
    long long i64 = 0;
    double d = 0;
    VeltoStr name;
    std::vector<int> numbers;
    std::vector<Inner> inners;
    std::map<VeltoStr, int> lookup;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Transfer(u8, "u8");
        transfer.Align();
        transfer.Transfer(s16, "s16");
        transfer.Align();
        transfer.Transfer(i32, "i32");
        transfer.Transfer(i64, "i64");
        transfer.Transfer(d, "d");
        transfer.Transfer(name, "name");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(inners, "inners");
        transfer.Transfer(lookup, "lookup");
    }
};

inline Everything MakeEverything()
{
    Everything e;
    e.b = true;
    e.u8 = 200;
    e.s16 = -1234;
    e.i32 = 0x12345678;
    e.i64 = -0x123456789ABLL;
    e.d = 3.25;
    e.name = "hello";
    e.numbers = { 1, -2, 3 };
    e.inners = { Inner { 1.5f, "one" }, Inner { -2.0f, "" } };
    e.lookup = { { "a", 1 }, { "bb", 2 } };
    return e;
}
