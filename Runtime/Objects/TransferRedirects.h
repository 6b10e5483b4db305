#pragma once

// The per-class overrides that route Object's virtual transfer entry points to a class's
// Transfer template. Declare them in the class body and define them in the class's source file,
// which includes the transfer classes. The byte-swapping writer is left out: the player never
// writes big-endian data. The reference-remapping pass keeps Object's form until a class holds
// references.
#define VELTO_DECLARE_TRANSFER_REDIRECTS()                                                                             \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;                                       \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;                                        \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;                                         \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;                                                    \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override

#define VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, TransferType)                                                        \
    void ClassName::VirtualRedirectTransfer(TransferType& transfer)                                                    \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }

#define VELTO_DEFINE_TRANSFER_REDIRECTS(ClassName)                                                                     \
    VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, StreamedBinaryWrite<false>)                                              \
    VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, StreamedBinaryRead<false>)                                               \
    VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, StreamedBinaryRead<true>)                                                \
    VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, ProxyTransfer)                                                           \
    VELTO_DEFINE_TRANSFER_REDIRECT(ClassName, SafeBinaryRead)
