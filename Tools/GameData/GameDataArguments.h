#pragma once

#include "Tools/GameData/GameDataBuilder.h"

#include <string>

// What the builder's command line asks for.
enum class GameDataCommand
{
    kWrite,
    kHelp,
    kPrintSchema,
    kRefused
};

// The command line's usage text, with the program's name in it.
std::string GameDataUsage(const char* program);

// Reads the builder's command line into the application folder and the options. Everything it
// refuses is refused here, before anything is written: a folder that reads as an option, a missing
// engine or script assembly, an input that cannot be read, a count that is no whole number, an
// unknown option or a field the scene's script cannot hold. kRefused gives the reason in error.
GameDataCommand ReadGameDataArguments(
    int argc, const char* const* argv, std::string& applicationFolder, GameDataOptions& options, std::string& error);
