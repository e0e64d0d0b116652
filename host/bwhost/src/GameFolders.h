#pragma once
// The players' game folders: one fresh folder per player process, holding a copy of the
// project's bwapi-data/. Under --game-dir DIR they are DIR/player-N (replaced if there) and
// stay; otherwise they live in a temporary folder removed at the end. With --keep-caches DIR
// the modules' cache files (*.bwta) go from DIR into each folder's bwapi-data/BWTA/ before
// the match and back to DIR after it.
#include <string>
#include <vector>

namespace bwhost
{
class GameFolders
{
public:
  // Throws UsageError when a folder cannot be made or the data folder is missing.
  GameFolders(const std::string& gameDir, const std::string& dataDir, const std::string& cacheDir);
  ~GameFolders();
  GameFolders(const GameFolders&) = delete;
  GameFolders& operator=(const GameFolders&) = delete;

  // The folder of player `index`, made and filled; an absolute path.
  std::string make(int index);
  // Copies the caches back; the temporary folder goes with the destructor.
  void finish();

private:
  std::string base_;
  bool temporary_ = false;
  std::string dataDir_, cacheDir_;
  std::vector<std::string> made_;
};
}  // namespace bwhost
