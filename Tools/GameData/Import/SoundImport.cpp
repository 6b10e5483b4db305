#include "Tools/GameData/Import/AssetImport.h"

bool ImportSound(const std::string& path, const AssetImportSettings&, ImportedAsset&, std::string& error)
{
    error = path + ": the builder cannot import sound files yet";
    return false;
}
