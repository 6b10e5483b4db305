#pragma once

// Declares the seven transfer redirects of an Object-derived class; IMPLEMENT_OBJECT_SERIALIZE
// (ImplementObjectSerialize.h) defines them over the class's member template Transfer.
#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;                                       \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;                                        \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;                                                \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;                                                    \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;                                         \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;                                                   \
    void VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer) override;
