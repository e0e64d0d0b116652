#include "GameFolders.h"

#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bwhost
{
namespace fs = std::filesystem;

namespace
{
constexpr off_t kMaxCacheBytes = off_t(256) << 20;  // a cache beyond this is not worth keeping

// Opens root/steps[0]/.../steps[n-1] one step at a time without following a link anywhere below
// root, the last step as a file: -1 unless it is a regular file with a single link (no link to
// a file elsewhere) of at most kMaxCacheBytes.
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
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size > kMaxCacheBytes))
  {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// Copies an open file to `target`, through a temporary name so a reader never sees half a file.
void copyTo(int fd, const fs::path& target)
{
  fs::path tmp = target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0)
    return;
  bool ok = true;
  char buf[65536];
  off_t total = 0;
  for (;;)
  {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      ok = n == 0;
      break;
    }
    total += n;
    for (ssize_t done = 0; ok && done < n;)
    {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      ok = w > 0 && total <= kMaxCacheBytes;
      done += w > 0 ? w : 0;
    }
    if (!ok)
      break;
  }
  ok = ::close(out) == 0 && ok;
  std::error_code ec;
  if (ok)
    fs::rename(tmp, target, ec);
  if (!ok || ec)
    fs::remove(tmp, ec);
}

// Whether `inner` is `outer` or lies below it; both absolute and without links or dot steps.
bool within(const fs::path& inner, const fs::path& outer)
{
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (o->empty() && std::next(o) == outer.end())
      break;  // a trailing separator
    else if (i == inner.end() || *i != *o)
      return false;
  return true;
}

// Copies the named caches found below root/steps... into the folder `to`.
void copyCaches(const std::string& root, std::vector<std::string> steps, const fs::path& to,
                const std::vector<std::string>& names)
{
  steps.push_back("");
  for (const std::string& name : names)
  {
    steps.back() = name;
    int fd = openPlainFile(root, steps);
    if (fd < 0)
      continue;
    copyTo(fd, to / name);
    ::close(fd);
  }
}
}  // namespace

std::vector<std::string> GameFolders::cacheNames(const std::string& mapHash)
{
  if (mapHash.size() != 40)
    return {};
  for (char c : mapHash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return {};
  return {mapHash + ".bwta", mapHash + "_walkability.bwta", mapHash + "_grnd_dst.bwta"};
}

GameFolders::GameFolders(const std::string& gameDir, const std::string& dataDir, const std::string& cacheDir,
                         const std::string& mapHash)
    : dataDir_(dataDir), caches_(cacheNames(mapHash))
{
  std::error_code ec;
  if (!fs::is_directory(dataDir, ec))
    throw UsageError("the game data folder " + dataDir + " is missing");
  if (!gameDir.empty())
  {
    // Copying the data into a folder inside it recurses until the names grow too long, and a
    // game folder around the data would put the players' folders among the shipped files.
    fs::path data = fs::canonical(dataDir, ec), game = fs::weakly_canonical(fs::absolute(gameDir), ec);
    if (ec || within(game, data) || within(data, game))
      throw UsageError("--game-dir: " + gameDir + " and the game data folder " + dataDir +
                       " must lie apart, neither inside the other");
  }
  if (!cacheDir.empty())
  {
    fs::create_directories(cacheDir, ec);
    if (!fs::is_directory(cacheDir, ec))
      throw UsageError("--keep-caches: cannot make the folder " + cacheDir);
    cacheDir_ = fs::canonical(cacheDir, ec).string();
    if (ec)
      throw UsageError("--keep-caches: cannot read the folder " + cacheDir);
  }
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
    copyCaches(cacheDir_, {}, folder / "bwapi-data" / "BWTA", caches_);
  made_.push_back(folder.string());
  return folder.string();
}

void GameFolders::finish()
{
  if (cacheDir_.empty())
    return;
  // Slot order: the last copy of a file wins. A folder a module replaced by a link yields nothing.
  for (const std::string& f : made_)
    copyCaches(base_, {fs::path(f).filename().string(), "bwapi-data", "BWTA"}, cacheDir_, caches_);
}
}  // namespace bwhost
