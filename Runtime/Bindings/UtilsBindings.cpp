// The utility calls of scripts: the class library's console writer, the event-queue query, the version
// hash's text form, colour texts and the script download.
#include "ColorUtilityBindings.gen.h"
#include "UtilsBindings.gen.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioClip.h" // layer-waiver: the clip the audio interface makes is wrapped as the engine object it is
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/HtmlColor.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Web/WWWCached.h"

#include <string>
#include <vector>

void VeltoLogWriter_CUSTOM_WriteStringToVeltoLog(const ICallString& text)
{
    mono_velto_write_to_velto_log(ScriptingStringOf(text));
}

// The player keeps no global event queue.
void* VeltoEventQueueSystem_CUSTOM_GetGlobalEventQueue()
{
    return nullptr;
}

void Hash128_CUSTOM_INTERNAL_CALL_Parse(const ICallString& hashString, Hash128& value)
{
    const std::string text = ICallStringToUTF8(hashString);
    value = StringToHash128(text.c_str(), text.size());
}

MonoString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
{
    const VeltoStr text = Hash128ToString(d0, d1, d2, d3);
    return ScriptingStringFromUTF8(std::string(text.c_str(), text.size()));
}

bool ColorUtility_CUSTOM_DoTryParseHtmlColor(const ICallString& htmlString, ColorRGBA32& color)
{
    const std::string text = ICallStringToUTF8(htmlString);
    ColorRGBA32 parsed;
    const bool result = TryParseHtmlColor(text.c_str(), parsed);
    // The caller sees the parser's colour either way: opaque white for a text that is no colour.
    color = parsed;
    return result;
}

namespace
{
const char kCachedDataError[] = "WWWCached data can only be accessed using the assetBundle property!";
const char kNoCrossDomainPolicy[] = "No valid crossdomain policy available to allow access";

// The request behind a script download; null with the disposed error pending when there is none.
WWW* LiveRequest(const ScriptingObjectWithIntPtrField<WWW>& self)
{
    WWW* request = self.GetPtr();
    if (request == nullptr)
        Scripting::RaiseNullException("WWW class has already been disposed.");
    return request;
}

// Cached downloads hand out their bundle only.
bool RefuseCachedData(WWW& request)
{
    if (request.GetType() != kWWWTypeCached)
        return false;
    ErrorString(kCachedDataError);
    return true;
}

// Headers arrive as name, value pairs; a trailing name without a value is dropped and a later
// value of a name replaces the earlier one.
WWWHeaders HeadersFromPairs(MonoArray* pairs)
{
    std::vector<std::string> texts;
    StringScriptingToVector(pairs, texts);
    WWWHeaders headers;
    for (size_t index = 0; index + 1 < texts.size(); index += 2)
        headers[texts[index]] = texts[index + 1];
    return headers;
}

MonoArray* BytesOf(const uint8_t* data, size_t size)
{
    return CreateScriptingArray(data, data != nullptr ? static_cast<int>(size) : 0, mono_get_byte_class());
}

Texture2D* NewScriptTexture()
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}
} // namespace

void WWW_CUSTOM_DestroyWWW(ScriptingObjectWithIntPtrField<WWW> self, bool cancel)
{
    WWW* request = self.GetPtr();
    self.SetPtr(nullptr);
    if (request == nullptr)
        return;
    if (cancel)
        request->Cancel();
    request->Release();
}

void WWW_CUSTOM_InitWWW(
    ScriptingObjectWithIntPtrField<WWW> self, const ICallString& url, MonoArray* postData, MonoArray* iHeaders)
{
    const char* post = nullptr;
    int postLength = -1;
    if (postData != nullptr)
    {
        postLength = static_cast<int>(scripting_array_length(postData));
        post = postLength > 0 ? Scripting::GetScriptingArrayStart<char>(postData) : nullptr;
        // An empty body is still a body: the transfer refuses it with its own message.
        static const char kEmptyBody = 0;
        if (postLength == 0)
            post = &kEmptyBody;
    }
    const std::string address = ICallStringToUTF8(url);
    self.SetPtr(WWW::Create(address.c_str(), post, postLength, HeadersFromPairs(iHeaders), true, false, Hash128(), 0));
}

bool WWW_CUSTOM_enforceWebSecurityRestrictions()
{
    return false;
}

MonoString* WWW_Get_Custom_PropResponseHeadersString(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr ? ScriptingStringFromUTF8(request->GetResponseHeaders()) : nullptr;
}

MonoArray* WWW_Get_Custom_PropBytes(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    if (request == nullptr || RefuseCachedData(*request))
        return nullptr;
    if (request->GetSecurityPolicy() != 1)
    {
        Scripting::RaiseSecurityException(kNoCrossDomainPolicy);
        return nullptr;
    }
    if (request->GetError() == nullptr && !request->HasDownloadedOrMayBlock())
        return BytesOf(nullptr, 0);
    return BytesOf(request->GetData(), request->GetSize());
}

int WWW_Get_Custom_PropSize(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    if (request == nullptr || !request->HasDownloadedOrMayBlock())
        return 0;
    return static_cast<int>(request->GetSize());
}

MonoString* WWW_Get_Custom_PropError(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    const char* error = request != nullptr ? request->GetError() : nullptr;
    return error != nullptr ? ScriptingStringFromUTF8(error) : nullptr;
}

MonoObject* WWW_CUSTOM_GetTexture(ScriptingObjectWithIntPtrField<WWW> self, bool markNonReadable)
{
    WWW* request = LiveRequest(self);
    if (request == nullptr || RefuseCachedData(*request))
        return nullptr;
    Texture2D* texture = NewScriptTexture();
    // Without the whole download the texture becomes the error image.
    if (request->HasDownloadedOrMayBlock())
        LoadMemoryBufferIntoTexture(
            *texture, request->GetData(), request->GetSize(), kLoadImageUncompressed, markNonReadable);
    else
        LoadMemoryBufferIntoTexture(*texture, nullptr, 0, kLoadImageUncompressed, markNonReadable);
    return Scripting::ScriptingWrapperFor(texture);
}

MonoObject* WWW_CUSTOM_GetAudioClipInternal(
    ScriptingObjectWithIntPtrField<WWW> self, bool, bool stream, bool compressed, int audioType)
{
    WWW* request = LiveRequest(self);
    IAudio* audio = GetIAudio();
    if (request == nullptr || audio == nullptr || RefuseCachedData(*request))
        return nullptr;
    AudioClip* clip = audio->CreateAudioClipFromWWW(*request, stream, compressed, audioType);
    return Scripting::ScriptingWrapperFor(clip);
}

void WWW_CUSTOM_LoadImageIntoTexture(
    ScriptingObjectWithIntPtrField<WWW> self, ReadOnlyScriptingObjectOfType<Texture2D> tex)
{
    WWW* request = LiveRequest(self);
    if (request == nullptr || RefuseCachedData(*request) || !request->HasDownloadedOrMayBlock())
        return;
    Texture2D* texture = tex.GetReference();
    if (texture == nullptr)
        return;
    int format = texture->GetTextureFormat();
    if (format == -1)
        format = kTexFormatARGB32;
    const bool dxt = format == kTexFormatDXT1 || format == kTexFormatDXT1 + 1 || format == kTexFormatDXT5;
    LoadMemoryBufferIntoTexture(*texture, request->GetData(), request->GetSize(),
        dxt ? kLoadImageDXTCompressDithered : kLoadImageUncompressed, false);
}

bool WWW_Get_Custom_PropIsDone(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr && request->IsDone();
}

MonoString* WWW_CUSTOM_GetURL(const ICallString& url)
{
    const std::string address = ICallStringToUTF8(url);
    WWW* request = WWW::Create(address.c_str(), nullptr, -1, WWWHeaders(), true, false, Hash128(), 0);
    if (request == nullptr)
        return ScriptingStringFromUTF8(std::string());
    MonoString* text = nullptr;
    if (request->GetSecurityPolicy() != 1)
        Scripting::RaiseSecurityException(kNoCrossDomainPolicy);
    else if (request->HasDownloadedOrMayBlock() && request->GetData() != nullptr)
        text = ScriptingStringFromUTF8(
            std::string(reinterpret_cast<const char*>(request->GetData()), request->GetSize()));
    else
        text = ScriptingStringFromUTF8(std::string());
    request->Release();
    return text;
}

float WWW_Get_Custom_PropProgress(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr ? request->GetProgress() : 0.0f;
}

float WWW_Get_Custom_PropUploadProgress(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr ? request->GetUploadProgress() : 0.0f;
}

int WWW_Get_Custom_PropBytesDownloaded(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    if (request == nullptr)
        return 0;
    // The count so far: a script polls this while the download runs, so it must not wait.
    request->LockPartialData();
    const size_t size = request->GetPartialSize();
    request->UnlockPartialData();
    return static_cast<int>(size);
}

MonoString* WWW_Get_Custom_PropUrl(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr ? ScriptingStringFromUTF8(request->GetUrl()) : nullptr;
}

MonoObject* WWW_Get_Custom_PropAssetBundle(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    AssetBundle* bundle = request != nullptr ? ExtractAssetBundle(*request) : nullptr;
    return Scripting::ScriptingWrapperFor(bundle);
}

int WWW_Get_Custom_PropThreadPriority(ScriptingObjectWithIntPtrField<WWW> self)
{
    WWW* request = LiveRequest(self);
    return request != nullptr ? request->GetThreadPriority() : 0;
}

void WWW_Set_Custom_PropThreadPriority(ScriptingObjectWithIntPtrField<WWW> self, int value)
{
    if (WWW* request = LiveRequest(self))
        request->SetThreadPriority(value);
}

void WWW_CUSTOM_INTERNAL_CALL_WWW(
    ScriptingObjectWithIntPtrField<WWW> self, const ICallString& url, const Hash128& hash, uint32_t crc)
{
    const std::string address = ICallStringToUTF8(url);
    self.SetPtr(VELTO_NEW(WWWCached, kMemWebRequest)(address.c_str(), hash, crc));
}
