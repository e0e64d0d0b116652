#include "GameFolders.h"

#include "Options.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bwhost
{
namespace fs = std::filesystem;

namespace
{
// Copies the regular files named *.bwta (no links, no folders) from one folder to another.
void copyCaches(const fs::path& from, const fs::path& to)
{
  std::error_code ec;
  if (!fs::is_directory(from, ec))
    return;
  fs::create_directories(to, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec))
  {
    if (!e.is_regular_file(ec) || e.is_symlink(ec) || e.path().extension() != ".bwta")
      continue;
    fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, ec);
  }
}
}  // namespace

GameFolders::GameFolders(const std::string& gameDir, const std::string& dataDir, const std::string& cacheDir)
    : dataDir_(dataDir), cacheDir_(cacheDir)
{
  std::error_code ec;
  if (!fs::is_directory(dataDir, ec))
    throw UsageError("the game data folder " + dataDir + " is missing");
  if (gameDir.empty())
  {
    fs::path tmp = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : tmp) / "bwhost-XXXXXX").string();
    if (::mkdtemp(&pattern[0]) == nullptr)
      throw UsageError("cannot make a temporary game folder in " + tmp.string());
    base_ = pattern;
    temporary_ = true;
  }
  else
  {
    fs::create_directories(gameDir, ec);
    if (!fs::is_directory(gameDir, ec))
      throw UsageError("--game-dir: cannot make the folder " + gameDir);
    base_ = fs::absolute(gameDir).string();
  }
}

GameFolders::~GameFolders()
{
  if (temporary_)
  {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
}

std::string GameFolders::make(int index)
{
  fs::path folder = fs::path(base_) / ("player-" + std::to_string(index));
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  fs::copy(dataDir_, folder / "bwapi-data", fs::copy_options::recursive, ec);
  if (ec)
    throw UsageError("cannot fill the game folder " + folder.string() + ": " + ec.message());
  fs::create_directories(folder / "bwapi-data" / "BWTA", ec);
  if (!cacheDir_.empty())
    copyCaches(cacheDir_, folder / "bwapi-data" / "BWTA");
  made_.push_back(folder.string());
  return folder.string();
}

void GameFolders::finish()
{
  if (cacheDir_.empty())
    return;
  for (const std::string& f : made_)
    copyCaches(fs::path(f) / "bwapi-data" / "BWTA", cacheDir_);
}
}  // namespace bwhost
