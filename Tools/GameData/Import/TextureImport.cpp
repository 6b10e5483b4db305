#include "Tools/GameData/Import/AssetImport.h"

bool ImportTexture(const std::string& path, const AssetImportSettings&, ImportedAsset&, std::string& error)
{
    error = path + ": the builder cannot import texture files yet";
    return false;
}
