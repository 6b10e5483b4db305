#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Path names are plain strings with '/' as the only separator. The Platform variants exist for
// code shared with platforms whose separator differs; here they behave exactly as their twins.

std::string AppendPathName(const std::string& a, const std::string& b);
std::string PlatformAppendPathName(const std::string& a, const std::string& b);
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);

std::string GetPathNameExtension(const char* path, size_t length);
std::string GetPathNameExtension(const std::string& path);
std::string DeletePathNameExtension(const std::string& path);

std::string GetLastPathNameComponent(const char* path, size_t length);
std::string GetLastPathNameComponent(const std::string& path);
std::string PlatformGetLastPathNameComponent(const std::string& path);
std::string DeleteLastPathNameComponent(const std::string& path);
std::string PlatformDeleteLastPathNameComponent(const std::string& path);
std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path);
std::string DeleteFirstPathNameComponent(const std::string& path);

std::string StandardizePathName(const std::string& path);
bool IsPathNameVisible(const std::string& path);
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);
bool StartsWithPath(const std::string& path, const std::string& prefix);
std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, bool atStartOnly);

void ConvertSeparatorsToVelto(char* path);
void ConvertSeparatorsToVelto(std::string& path);
void ConvertSeparatorsToPlatform(char* path);
void ConvertSeparatorsToPlatform(std::string& path);

std::string RemoveMountpoint(const std::string& path);
std::string FlattenRelativePathAndRemoveMountpoint(const std::string& path, bool relative);

// A reversible-enough encoding of a URL or path into one lower-case, file-name-safe word.
std::string EncodePath(const std::string& text);
std::string DecodePath(const std::string& text);
