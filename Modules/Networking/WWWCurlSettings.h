#pragma once

#include <string>

// The settings of the HTTP transfer. The CA bundle is the file of trusted roots every server
// certificate is checked against; the default is the system's bundle.
std::string GetWWWCABundlePath();
void SetWWWCABundlePath(const std::string& path);
std::string GetWWWUserAgent();
void SetWWWUserAgent(const std::string& userAgent);
