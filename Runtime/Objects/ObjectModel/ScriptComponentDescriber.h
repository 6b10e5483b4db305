#pragma once

#include <string>

class Object;

// When a script component's stored size does not match what its class read, the loader's error
// names the script it probably is. Scripts live in the managed layer, which installs how a
// component is described; the answer is empty when the script is not known.
typedef std::string (*ScriptComponentDescriber)(Object& component);
void SetScriptComponentDescriber(ScriptComponentDescriber describer);
std::string DescribeScriptComponent(Object& component);
