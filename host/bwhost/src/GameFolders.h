#pragma once
// The players' game folders: one fresh folder per player process, holding a copy of the
// project's bwapi-data/ (or of the --data-dir folder). Under --game-dir DIR they are
// DIR/player-N (replaced if there) and stay; otherwise they live in a temporary folder removed
// at the end. A run holds DIR for as long as it lives (a lock the system drops when the run ends,
// however it ends), and a second run given DIR meanwhile is refused. Replacing DIR/player-N
// never goes into another file system: a mount point in it is refused before anything is removed.
// The data folder is resolved before any game folder is replaced, so a link to it inside one
// still leads to it.
//
// With --keep-caches DIR the modules' per-map cache files of the match's map go from DIR into
// each folder's bwapi-data/BWTA/ before the match and back to DIR after it. The kinds are fixed
// names built from the map hash (cacheNames), never names a module chose, and only regular
// files with a single link are copied, so nothing outside a game folder is read through one.
// A cache holds at most 256 MB: a larger one in DIR is refused before the match, and a module's
// larger one is not copied back, a failure finish() reports.
// When several players keep the same file, the highest slot's copy is the one kept. The same
// rule holds in DIR both ways: a cache name there is read in and replaced only as a regular file
// of its own (no link, no second name of a file), and anything else there is refused before the
// match.
#include <string>
#include <vector>

namespace bwhost
{
// Whether the path `inner` is the folder `outer` or lies inside it, each made or not, by the
// device and inode of each folder on inner's path: the same folder under another path (a link,
// a bind mount) counts as the same. A folder not made yet is known by the nearest folder above
// it that is there and the names below that one.
bool liesWithin(const std::string& inner, const std::string& outer);

class GameFolders
{
public:
  // Throws UsageError when a folder cannot be made, the data folder is missing, is not a folder
  // or holds what cannot be copied (anything but regular files and folders, a link to nothing or
  // to a folder around it, the game folder itself), the game folder or the cache folder and the
  // data folder are not apart, another run holds the game folder, a folder make() replaces holds
  // a mount point, or a cache name in the cache folder holds anything but a regular file of its
  // own, naming the file. `dataDir`: the shipped bwapi-data/ or the folder of --data-dir.
  // `slots`: the players whose folders make() replaces.
  GameFolders(const std::string& gameDir, const std::string& dataDir, const std::string& cacheDir,
              const std::string& mapHash, const std::vector<int>& slots);
  ~GameFolders();
  GameFolders(const GameFolders&) = delete;
  GameFolders& operator=(const GameFolders&) = delete;

  // The folder of player `index`, made and filled; an absolute path. Throws UsageError when a
  // cache cannot be copied in, or a mount point came into the folder since the constructor
  // looked (what lies on it stays).
  std::string make(int index);
  // Copies the caches back: the copies that failed, one "cannot write FILE: why" a file, a
  // module's cache over the bound among them (the old cache stays there). The temporary folder
  // goes with the destructor.
  std::vector<std::string> finish();

  // The regular files of the data folder a match copies (links followed), under the checks of
  // the constructor.
  static std::vector<std::string> dataFiles(const std::string& dataDir);

  // The game folder of player `index` under the folder `gameDir`: what make() replaces.
  static std::string playerFolder(const std::string& gameDir, int index);

  // The cache files a module keeps for a map: the terrain analysis's "HASH.bwta", the
  // walkability and ground-distance caches and the example module's match counter. Empty unless the hash is 40 lower-case hex digits.
  static std::vector<std::string> cacheNames(const std::string& mapHash);

private:
  struct Lock
  {
    int fd = -1;
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();
  };
  Lock lock_;  // on --game-dir, for the run's whole match
  std::string base_;
  bool temporary_ = false;
  std::string dataDir_, cacheDir_;
  std::vector<std::string> caches_;
  std::vector<std::string> made_;
};
}  // namespace bwhost
