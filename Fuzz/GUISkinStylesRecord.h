#pragma once

#include "Runtime/Mono/MirroredNativeClasses.h"

// A game skin's five styles in the managed skin's field order (box, button, toggle, label,
// window): what the GUI style target reads and its seeds are written from.
struct GUISkinStylesRecord
{
    GUIStyle styles[5];

    static const char* GetTypeString() { return "GUISkin"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = { "m_box", "m_button", "m_toggle", "m_label", "m_window" };
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(styles[i], kNames[i]);
    }
};
