#pragma once

#include <rapidjson/document.h>

#include <string>

// The component classes a game object of a description may carry, and the settings managers it
// may set: each takes the fields of its class's type tree by name.
extern const char* const kDescriptionComponentClasses[];
extern const char* const kDescriptionSettingsClasses[];

// The whole schema of game.json (JSON schema draft 4), its class part made from the type trees
// of the classes above. The engine's class registry must be up. Written with sorted keys and a
// fixed layout, so the text is the same in every run: Tools/GameData/game.schema.json is this
// text, and `velto-make-game --print-schema` prints it.
std::string MakeDescriptionSchema();

// Checks a parsed description against the schema. False, with the error naming the JSON pointer
// of the fault and what is wrong, when it does not hold.
bool ValidateDescription(const rapidjson::Document& description, std::string& error);

// Parses the text; false with "line L, column C: what is wrong" when it is no JSON.
bool ParseDescriptionText(const std::string& text, rapidjson::Document& description, std::string& error);
