// Interface pictures in a graphics archive, as the loading screen finds them:
// a ZIP archive graphics/ui.pak in the test's game folder with the folder
// entries of every picture's path, indexed by the resource layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "tools/archive/ZipWriter.h"
#include "tools/picture/BmpWriter.h"

namespace toolkit_test {

// scripts/Interface/<name>.txt as the tables are shipped: tab-separated
// cells, CR LF after every row.
inline void WriteInterfaceScript(const std::string& gameFolder, const std::string& name,
                                 const std::vector<std::vector<std::string>>& rows) {
  std::filesystem::create_directories(gameFolder + "/scripts/Interface");
  std::ofstream out(gameFolder + "/scripts/Interface/" + name + ".txt", std::ios::binary);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << row[i];
    out << "\r\n";
  }
}

// Path -> picture; written at 24 bits unless the bit count is given.
struct ArchivePicture {
  tools::Picture picture;
  int bitCount = 24;
};
using ArchivePictures = std::map<std::string, ArchivePicture>;

// Writes the archive (replacing an earlier one) and indexes the folder.
inline void WriteGraphicsArchive(const std::string& gameFolder, const ArchivePictures& pictures,
                                 const std::map<std::string, std::string>& files = {}) {
  ZipWriter zip;
  std::set<std::string> folders;
  auto addFolders = [&](const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      if (folders.insert(path.substr(0, slash + 1)).second) zip.AddFolder(path.substr(0, slash + 1));
  };
  for (const auto& [path, p] : pictures) {
    addFolders(path);
    const std::vector<uint8_t> bytes = tools::WriteBmp(p.picture, p.bitCount);
    ASSERT_FALSE(bytes.empty()) << path;
    zip.AddFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  for (const auto& [path, text] : files) {
    addFolders(path);
    zip.AddFile(path, text);
  }
  const std::string graphics = gameFolder + "/graphics";
  std::filesystem::create_directories(graphics);
  std::string error;
  ASSERT_TRUE(zip.Write(graphics + "/ui.pak", &error)) << error;
  CloseAllResources();
  InitResourcePaks(graphics.c_str());
}

}  // namespace toolkit_test
