#include "GameFolders.h"

#include "Options.h"
#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>

namespace bwhost
{
namespace fs = std::filesystem;

namespace
{
constexpr off_t kMaxCacheBytes = off_t(256) << 20;  // a cache beyond this is not worth keeping

// Why a cache of `size` bytes is not copied, or empty.
std::string overBound(off_t size)
{
  return size > kMaxCacheBytes ? std::to_string(size) + " bytes, over the 256 MB (" + std::to_string(kMaxCacheBytes) +
                                     " bytes) a cache may hold"
                               : "";
}

// Opens root/steps[0]/.../steps[n-1] one step at a time without following a link anywhere below
// root, the last step as a file: -1 unless it is a regular file with a single link (no link to
// a file elsewhere).
int openPlainFile(const std::string& root, const std::vector<std::string>& steps)
{
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; dir >= 0 && i + 1 < steps.size(); ++i)
  {
    int next = ::openat(dir, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0)
    return -1;
  int fd = ::openat(dir, steps.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1))
  {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// Whether nothing or a regular file of its own (not a link, not one of several names of a file)
// is at `path`: the only cache bwhost reads in or replaces. Else what is there, for a message.
std::string notPlain(const std::string& path)
{
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "" : std::error_code(errno, std::generic_category()).message();
  if (S_ISLNK(st.st_mode))
    return "a link";
  if (!S_ISREG(st.st_mode))
    return "neither a regular file nor a link";
  return st.st_nlink == 1 ? "" : "a file with another name (a hard link)";
}

// Copies an open file to `target`, which a reader never sees half written: an empty string, or
// "cannot write TARGET: why". A copy that fails leaves the old file.
std::string copyTo(int fd, const fs::path& target)
{
  const std::string what = notPlain(target.string());
  if (!what.empty())
    return "cannot write " + target.string() + ": " + what + " is there, not a cache file";
  OutputFile out(target.string());
  char buf[65536];
  off_t total = 0;
  while (out.file() != nullptr && out.error().empty())
  {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      if (n < 0)
        out.fail(errno);
      break;
    }
    total += n;
    if (total > kMaxCacheBytes)
      out.fail("too large");
    else if (std::fwrite(buf, 1, static_cast<size_t>(n), out.file()) != static_cast<size_t>(n))
      out.fail(errno);
  }
  return out.finish();
}

// A file's identity: the same folder has it under every path, link or mount.
struct FileId
{
  dev_t dev = 0;
  ino_t ino = 0;  // 0: none
  bool operator==(const FileId& o) const { return ino != 0 && dev == o.dev && ino == o.ino; }
};

FileId idOf(const fs::path& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{};
}

// The steps of a path, links and dot steps resolved, from the path itself up to the root.
std::vector<fs::path> stepsUp(const std::string& path)
{
  std::vector<fs::path> steps;
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (!p.has_filename() && p.has_relative_path())
    p = p.parent_path();  // "DIR/" is DIR
  for (; !p.empty(); p = p.parent_path())
  {
    steps.push_back(p);
    if (p == p.parent_path())
      break;
  }
  return steps;
}

// Where a path leads, made or not: the nearest folder on it that is there, by identity, and the
// names below that folder.
struct Place
{
  FileId base;
  std::vector<std::string> below;
  bool operator==(const Place& o) const { return base == o.base && below == o.below; }
};

// The place of every step along a path, from the path itself up to the root.
std::vector<Place> placesAlong(const std::string& path)
{
  const std::vector<fs::path> steps = stepsUp(path);
  std::vector<Place> places(steps.size());
  FileId base;
  std::vector<std::string> below;
  // From the root down: once a step is missing, so is every step below it.
  for (size_t i = steps.size(); i-- > 0;)
  {
    const FileId id = below.empty() ? idOf(steps[i]) : FileId{};
    if (id.ino != 0)
      base = id;
    else
      below.push_back(steps[i].filename().string());
    places[i] = Place{base, below};
  }
  return places;
}

// The folder itself, or for one not made yet its nearest ancestor that is there.
FileId nearestId(const std::string& path)
{
  const std::vector<Place> places = placesAlong(path);
  return places.empty() ? FileId{} : places.front().base;
}

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The mount a file is on: its device, and the mount's id where the system gives one, which also
// tells a bind mount of a folder of the same file system apart.
struct MountId
{
  dev_t dev = 0;
  uint64_t mount = 0;  // 0: not given
  bool operator==(const MountId& o) const { return dev == o.dev && mount == o.mount; }
};

bool mountOf(int dir, const char* name, MountId& id, bool& isFolder)
{
  struct statx sx;
  if (::statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MNT_ID, &sx) != 0)
    return false;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.mount = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
  isFolder = S_ISDIR(sx.stx_mode);
  return true;
}

// Walks what the folder open at `dir` (at `path`) holds, links not followed, removing it all when
// `remove`: the path of the first mount point found (on another mount than `mount`), where the walk
// stops (a removal too, nothing of the other file system removed), or empty.
std::string walkOwnMount(int dir, const fs::path& path, const MountId& mount, bool remove)
{
  std::vector<std::string> names;
  if (DIR* d = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0)))
  {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    ::closedir(d);
  }
  for (const std::string& name : names)
  {
    MountId id;
    bool folder = false;
    if (!mountOf(dir, name.c_str(), id, folder))
      continue;
    if (!(id == mount))  // a file can be mounted on too
      return (path / name).string();
    if (folder)
    {
      const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0)
        continue;
      const std::string other = walkOwnMount(sub, path / name, mount, remove);
      ::close(sub);
      if (!other.empty())
        return other;
    }
    if (remove)
      ::unlinkat(dir, name.c_str(), folder ? AT_REMOVEDIR : 0);
  }
  return "";
}

// Walks the game folder `folder` in the folder open at `parent` as walkOwnMount does: the folder
// itself counts when it is a mount point. Nothing there is no fault.
std::string walkGameFolderAt(int parent, const fs::path& folder, bool remove)
{
  MountId own, id;
  bool isFolder = false;
  const std::string name = folder.filename().string();
  if (!mountOf(parent, ".", own, isFolder) || !mountOf(parent, name.c_str(), id, isFolder))
    return "";
  if (!(id == own))
    return folder.string();
  if (!isFolder)
  {
    if (remove)
      ::unlinkat(parent, name.c_str(), 0);  // a file or a link in its place: the link alone goes
    return "";
  }
  const int dir = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0)
    return "";
  const std::string other = walkOwnMount(dir, folder, own, remove);
  ::close(dir);
  if (remove && other.empty())
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  return other;
}

// The same for the game folder `folder` in the folder `gameDir`.
std::string walkGameFolder(const std::string& gameDir, const fs::path& folder, bool remove)
{
  const int parent = ::open(gameDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0)
    return "";
  const std::string mountPoint = walkGameFolderAt(parent, folder, remove);
  ::close(parent);
  return mountPoint;
}

std::string mountMessage(const std::string& gameDir, const std::string& folder, const std::string& mountPoint)
{
  return "the game folder " + folder + " (--game-dir " + gameDir + "), which bwhost replaces before the match, " +
         (mountPoint == folder ? "is a mount point" : "holds the mount point " + mountPoint) +
         ": bwhost removes nothing on another file system";
}

// Walks the data folder `from` (links followed), copying it to `to` unless `to` is empty. Throws
// UsageError naming the entry at fault: anything but a regular file or a folder, a link to
// nothing, a folder reached again inside itself (a link cycle) or the game folder `game`, into
// which the copy would go on without end (`gameName` in the message). `chain`: the folders from
// the data folder down.
void walkData(const fs::path& from, const fs::path& to, const FileId& game, const std::string& gameName,
              std::vector<FileId>& chain, std::vector<std::string>* files)
{
  struct stat st;
  if (::stat(from.c_str(), &st) != 0)
  {
    int error = errno;
    if (::lstat(from.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw UsageError("the game data holds " + from.string() + ", a link to nothing");
    throw UsageError("cannot read the game data file " + from.string() + ": " + errorText(error));
  }
  const FileId id{st.st_dev, st.st_ino};
  std::error_code ec;
  if (S_ISREG(st.st_mode))
  {
    if (files != nullptr)
      files->push_back(from.string());
    if (!to.empty() && !fs::copy_file(from, to, ec))
      throw UsageError("cannot copy the game data file " + from.string() + " to " + to.string() + ": " + ec.message());
    return;
  }
  if (!S_ISDIR(st.st_mode))
    throw UsageError("the game data holds " + from.string() + ", which is neither a regular file nor a folder");
  if (id == game)
    throw UsageError("the game data reaches " + gameName + " at " + from.string() +
                     ": they must lie apart, neither inside the other");
  if (std::find(chain.begin(), chain.end(), id) != chain.end())
    throw UsageError("the game data holds " + from.string() + ", a link to a folder it lies in");
  if (!to.empty() && !fs::create_directory(to, ec) && ec)
    throw UsageError("cannot make the folder " + to.string() + ": " + ec.message());
  chain.push_back(id);
  fs::directory_iterator entries(from, ec);
  if (ec)
    throw UsageError("cannot read the game data folder " + from.string() + ": " + ec.message());
  for (; entries != fs::directory_iterator(); entries.increment(ec))
  {
    const fs::path name = entries->path().filename();
    walkData(from / name, to.empty() ? to : to / name, game, gameName, chain, files);
  }
  if (ec)
    throw UsageError("cannot read the game data folder " + from.string() + ": " + ec.message());
  chain.pop_back();
}

void walkData(const fs::path& from, const fs::path& to, const FileId& game, const std::string& gameName,
              std::vector<std::string>* files = nullptr)
{
  std::vector<FileId> chain;
  walkData(from, to, game, gameName, chain, files);
}

void checkDataFolder(const std::string& dataDir)
{
  std::error_code ec;
  if (!fs::exists(dataDir, ec))
    throw UsageError("the game data folder " + dataDir + " is missing");
  if (!fs::is_directory(dataDir, ec))
    throw UsageError("the game data folder " + dataDir + " is not a folder");
}
}  // namespace

bool liesWithin(const std::string& inner, const std::string& outer)
{
  const std::vector<Place> outerPlaces = placesAlong(outer);
  if (outerPlaces.empty())
    return false;
  const std::vector<Place> places = placesAlong(inner);
  return std::find(places.begin(), places.end(), outerPlaces.front()) != places.end();
}

namespace
{
// Copies the named caches found below root/steps... into the folder `to`: the failures, one
// "cannot write FILE: why" a file, a cache over the bound among them.
std::vector<std::string> copyCaches(const std::string& root, std::vector<std::string> steps, const fs::path& to,
                                    const std::vector<std::string>& names)
{
  std::vector<std::string> errors;
  steps.push_back("");
  for (const std::string& name : names)
  {
    steps.back() = name;
    int fd = openPlainFile(root, steps);
    if (fd < 0)
      continue;
    std::string error;
    struct stat st;
    try
    {
      const std::string over = ::fstat(fd, &st) == 0 ? overBound(st.st_size) : "";
      if (!over.empty())
      {
        fs::path from(root);
        for (const std::string& step : steps)
          from /= step;
        error = "cannot write " + (to / name).string() + ": " + from.string() + " is " + over;
      }
      else
        error = copyTo(fd, to / name);
    }
    catch (...)
    {
      ::close(fd);
      throw;
    }
    ::close(fd);
    if (!error.empty())
      errors.push_back(error);
  }
  return errors;
}
}  // namespace

std::vector<std::string> GameFolders::cacheNames(const std::string& mapHash)
{
  if (mapHash.size() != 40)
    return {};
  for (char c : mapHash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return {};
  return {mapHash + ".bwta", mapHash + "_walkability.bwta", mapHash + "_grnd_dst.bwta", mapHash + "_example.bwta"};
}

namespace
{
// Holds `dir` for this run (a lock the system drops when the run ends, however it ends); -1 for
// a file system without locks, where nothing tells two runs apart. Throws UsageError when
// another run holds it.
int lockGameDir(const std::string& dir)
{
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throw UsageError("--game-dir: cannot read the folder " + dir + ": " + errorText(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return fd;
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK)
    throw UsageError("--game-dir: " + dir +
                     " is in use by another bwhost, whose players play in its game folders: one game folder "
                     "serves one match at a time");
  return -1;
}
}  // namespace

GameFolders::GameFolders(const std::string& gameDir, const std::string& dataDir, const std::string& cacheDir,
                         const std::string& mapHash, const std::vector<int>& slots)
    : dataDir_(dataDir), caches_(cacheNames(mapHash))
{
  std::error_code ec;
  checkDataFolder(dataDir_);
  // Copying the data into a folder inside it recurses until the names grow too long, and a
  // game folder around the data would put the players' folders among the shipped files; a
  // cache folder in the data would turn the caches into data files, and one around it would
  // copy caches among them. Folders are compared by identity, so no link or mount makes two of
  // them look apart.
  if (!gameDir.empty() && (liesWithin(gameDir, dataDir_) || liesWithin(dataDir_, gameDir)))
    throw UsageError("--game-dir: " + gameDir + " and the game data folder " + dataDir_ +
                     " must lie apart, neither inside the other");
  if (!cacheDir.empty() && (liesWithin(cacheDir, dataDir_) || liesWithin(dataDir_, cacheDir)))
    throw UsageError("--keep-caches: " + cacheDir + " and the game data folder " + dataDir_ +
                     " must lie apart, neither inside the other");
  // All of the data is fit to copy, before anything is made: this also finds a game folder the
  // data reaches only through a link or a mount of one of its folders.
  walkData(dataDir_, fs::path(), gameDir.empty() ? FileId{} : nearestId(gameDir), "--game-dir " + gameDir);
  if (!gameDir.empty() && fs::is_directory(gameDir, ec))
    lock_.fd = lockGameDir(gameDir);
  // What make() replaces is all on the game folder's own file system, before one is replaced.
  if (!gameDir.empty())
    for (int slot : slots)
    {
      const std::string folder = playerFolder(gameDir, slot);
      const std::string mountPoint = walkGameFolder(gameDir, folder, false);
      if (!mountPoint.empty())
        throw UsageError(mountMessage(gameDir, folder, mountPoint));
    }
  if (!cacheDir.empty())
  {
    // One rule both ways: what is at a cache name is read in and replaced only when it is a
    // regular file of its own, and nothing is written through anything else there.
    for (const std::string& name : caches_)
    {
      const std::string path = (fs::path(cacheDir) / name).string();
      const std::string what = notPlain(path);
      if (!what.empty())
        throw UsageError("--keep-caches: " + path + " is " + what +
                         ", which bwhost neither reads nor writes through: a cache name holds a regular file or nothing");
      // Else the module would start without it, and its copy back would replace it.
      struct stat st;
      const std::string over = ::stat(path.c_str(), &st) == 0 ? overBound(st.st_size) : "";
      if (!over.empty())
        throw UsageError("--keep-caches: " + path + " is " + over + ": bwhost neither reads it in nor replaces it");
    }
    fs::create_directories(cacheDir, ec);
    if (!fs::is_directory(cacheDir, ec))
      throw UsageError("--keep-caches: cannot make the folder " + cacheDir);
    cacheDir_ = fs::canonical(cacheDir, ec).string();
    if (ec)
      throw UsageError("--keep-caches: cannot read the folder " + cacheDir);
  }
  // The copies follow the data folder as it is now, not a link to it in a folder make() replaces.
  dataDir_ = fs::canonical(dataDir_, ec).string();
  if (ec)
    dataDir_ = dataDir;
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
    if (lock_.fd < 0)
      lock_.fd = lockGameDir(gameDir);
    base_ = fs::absolute(gameDir).string();
  }
}

GameFolders::Lock::~Lock()
{
  if (fd >= 0)
    ::close(fd);
}

GameFolders::~GameFolders()
{
  if (temporary_)
  {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
}

std::string GameFolders::playerFolder(const std::string& gameDir, int index)
{
  return (fs::path(gameDir) / ("player-" + std::to_string(index))).string();
}

std::string GameFolders::make(int index)
{
  fs::path folder = playerFolder(base_, index);
  std::error_code ec;
  const std::string mountPoint = walkGameFolder(base_, folder, true);
  if (!mountPoint.empty())  // mounted since the constructor looked
    throw UsageError(mountMessage(base_, folder.string(), mountPoint));
  fs::create_directories(folder, ec);
  walkData(dataDir_, folder / "bwapi-data", idOf(base_), "the game folder " + base_);
  fs::create_directories(folder / "bwapi-data" / "BWTA", ec);
  if (!cacheDir_.empty())
  {
    // A module would start without its cache: a match unlike the one asked for.
    const std::vector<std::string> errors = copyCaches(cacheDir_, {}, folder / "bwapi-data" / "BWTA", caches_);
    if (!errors.empty())
      throw UsageError("--keep-caches: " + errors.front());
  }
  made_.push_back(folder.string());
  return folder.string();
}

std::vector<std::string> GameFolders::finish()
{
  std::vector<std::string> errors;
  if (cacheDir_.empty())
    return errors;
  // Slot order: the last copy of a file wins. A folder a module replaced by a link yields nothing.
  for (const std::string& f : made_)
    for (const std::string& e :
         copyCaches(base_, {fs::path(f).filename().string(), "bwapi-data", "BWTA"}, cacheDir_, caches_))
      errors.push_back(e);
  return errors;
}

std::vector<std::string> GameFolders::dataFiles(const std::string& dataDir)
{
  checkDataFolder(dataDir);
  std::vector<std::string> files;
  walkData(dataDir, fs::path(), FileId{}, "", &files);
  return files;
}
}  // namespace bwhost
