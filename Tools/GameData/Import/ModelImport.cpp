#include "Tools/GameData/Import/AssetImport.h"

bool ImportModel(const std::string& path, const AssetImportSettings&, ImportedAsset&, std::string& error)
{
    error = path + ": the builder cannot import model files yet";
    return false;
}
