#pragma once

// TinyXML's classes change their layout with its STL strings, and Debian built the library with
// them: every file that uses TinyXML includes it through this header, so all agree.
#ifndef TIXML_USE_STL
#define TIXML_USE_STL
#endif
#include <tinyxml.h>
