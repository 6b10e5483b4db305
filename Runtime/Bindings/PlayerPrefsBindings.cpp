// PlayerPrefs: the saved preferences, in memory until saved.
#include "PlayerPrefsBindings.gen.h"

#include "Runtime/Player/PlayerPrefs.h"

bool PlayerPrefs_CUSTOM_TrySetInt(const ICallString& key, int value)
{
    PlayerPrefs::SetInt(ICallStringToUTF8(key), value);
    return true;
}
bool PlayerPrefs_CUSTOM_TrySetFloat(const ICallString& key, float value)
{
    PlayerPrefs::SetFloat(ICallStringToUTF8(key), value);
    return true;
}
bool PlayerPrefs_CUSTOM_TrySetSetString(const ICallString& key, const ICallString& value)
{
    PlayerPrefs::SetString(ICallStringToUTF8(key), ICallStringToUTF8(value));
    return true;
}
int PlayerPrefs_CUSTOM_GetInt(const ICallString& key, int defaultValue)
{
    return PlayerPrefs::GetInt(ICallStringToUTF8(key), defaultValue);
}
float PlayerPrefs_CUSTOM_GetFloat(const ICallString& key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ICallStringToUTF8(key), defaultValue);
}
MonoString* PlayerPrefs_CUSTOM_GetString(const ICallString& key, const ICallString& defaultValue)
{
    return ScriptingStringFromUTF8(PlayerPrefs::GetString(ICallStringToUTF8(key), ICallStringToUTF8(defaultValue)));
}
bool PlayerPrefs_CUSTOM_HasKey(const ICallString& key)
{
    return PlayerPrefs::HasKey(ICallStringToUTF8(key));
}
void PlayerPrefs_CUSTOM_DeleteKey(const ICallString& key)
{
    PlayerPrefs::DeleteKey(ICallStringToUTF8(key));
}
