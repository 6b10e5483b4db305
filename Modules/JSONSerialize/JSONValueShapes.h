#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"

// The members of the value types whose JSON shape differs from their stored form, written and
// read alike: a 32-bit colour as four numbers (no packed word, no version), a layer mask with
// its version first.
template<class TransferFunction>
void TransferJSONShape(ColorRGBA32& colour, TransferFunction& transfer)
{
    transfer.Transfer(colour.r, "r");
    transfer.Transfer(colour.g, "g");
    transfer.Transfer(colour.b, "b");
    transfer.Transfer(colour.a, "a");
}

template<class TransferFunction>
void TransferJSONShape(BitField& mask, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mask.m_Bits, "m_Bits");
}
