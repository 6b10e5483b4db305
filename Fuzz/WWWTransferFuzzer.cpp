// What an HTTP server sends, given to a request's transfer callbacks without a socket: header
// and status lines and body blocks, the body going through the archive test into a web stream and
// the bundle load when it starts like an archive. The input is a run of records, each a kind byte
// (bit 0 clear: a header line, set: a body block) and a two-byte big-endian length. Every input
// must end with the request done (an error, a plain body or a finished stream), never with a
// receive buffer more than the transfer's cap beyond the bytes it holds. The bundle converts on
// this thread, so the size the request grows toward is the same in every run of an input.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Networking/WWWCurl.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Web/VeltoWebStream.h"
#include "Runtime/Web/WWWCached.h"

#include <cstdlib>
#include <vector>

namespace
{
const int kMaxRecords = 512;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    SetVeltoWebStreamConversionThreaded(false);
    FuzzBeginBundleLoads();
    FuzzBeginInput();

    WWWCurl* request = WWWCurl::CreateWithoutTransfer("http://fuzz.invalid/download");
    FuzzInput input(data, size);
    bool aborted = false;
    for (int record = 0; record < kMaxRecords && input.RestSize() > 0 && !aborted; ++record)
    {
        const bool body = (input.TakeByte() & 1) != 0;
        const size_t wanted = (static_cast<size_t>(input.TakeByte()) << 8) | input.TakeByte();
        const size_t length = wanted < input.RestSize() ? wanted : input.RestSize();
        // An exact copy, so a read past the block is a read past this allocation.
        const std::vector<char> bytes(input.Rest(), input.Rest() + length);
        for (size_t i = 0; i < length; ++i)
            input.TakeByte();
        const size_t taken = body ? request->ReceiveBody(bytes.data(), bytes.size())
                                  : request->ReceiveHeaderLine(bytes.data(), bytes.size());
        // libcurl ends a transfer whose callback took another count.
        aborted = taken != bytes.size();
        if (request->GetCapacity() > request->GetPartialSize() + WWWCurl::kMaxAnnouncedReserve)
            std::abort();
    }
    if (!aborted)
        request->FinishReceiving();
    request->BlockUntilDone();
    if (!request->IsDone())
        std::abort();
    if (request->GetVeltoWebStream() != nullptr && request->GetError() == nullptr)
    {
        if (AssetBundle* bundle = ExtractAssetBundle(*request))
            UnloadAssetBundle(*bundle, true);
    }
    request->Release();

    FuzzEndBundleLoads();
    return 0;
}
