#pragma once

#include <functional>
#include <string>

// Makes every missing folder of path (as "mkdir -p" does). False when one cannot be made.
bool MakeFolders(const std::string& path);

// Removes the file or folder at path with everything in it; true when nothing is left there.
bool RemoveFolderTree(const std::string& path);

// Writes a game beside its folder and puts it in place only when it is complete: write fills a
// new empty folder next to applicationFolder (whose missing parents are made first); when it
// succeeds that folder replaces applicationFolder, when it fails (or the swap cannot be made) it
// is removed and applicationFolder is as it was. False, with the reason in error unless write
// gave one, when the game is not in place.
bool WriteGameFolderWhole(const std::string& applicationFolder,
    const std::function<bool(const std::string& folder)>& write, std::string& error);
