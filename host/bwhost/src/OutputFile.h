#pragma once
// A file bwhost writes (the JSON result, a snapshot, the hash trace, a cache copy), opened so
// that nothing already at its path comes to harm. Links at the path are resolved first. What they
// lead to that is not a regular file (a FIFO, a device, a terminal), and any of bwhost's own open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N), is written into and never replaced; a
// socket cannot be opened and is refused. A regular file, or none, is written under a new
// temporary in the folder of the file the path resolves to, made with O_CREAT|O_EXCL|O_NOFOLLOW
// under a name nobody can guess, and renamed over that file only when whole: a link at the path
// stays a link, a link planted beside it is never followed, and a write that fails leaves the old
// file as it was.
//
// An open or a write that waits (a FIFO for its reader, a full pipe for room) ends on a stop
// signal that bwhost handles: the handler runs as before, and the constructor or finish() throws
// Interrupted.
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace bwhost
{
// Whether `path` can be written, without opening it (a FIFO would block until a reader comes):
// an empty string, or why not.
std::string outputProblem(const std::string& path);

// Which file a path names: two paths name one file exactly when their keys are equal. A file
// that is there is known by its device and inode, a name with nothing yet by its folder's and the
// name. known() is false for a path that cannot be resolved.
struct FileKey
{
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty: the file is there
  bool characterDevice = false;
  bool known() const { return inode != 0; }
  bool operator==(const FileKey& o) const
  {
    return known() && device == o.device && inode == o.inode && name == o.name;
  }
};

// The file an output at `path` writes, once the links are resolved as OutputFile resolves them.
FileKey outputKey(const std::string& path);
// Where an output at `path` writes once its links are resolved as OutputFile resolves them, the
// file there or not; empty for one of bwhost's own descriptors and for a path that cannot be
// resolved.
std::string outputPath(const std::string& path);
// The file bwhost reads at `path` (links followed); unknown when there is none.
FileKey inputKey(const std::string& path);

class OutputFile
{
public:
  // Opens `path`; file() is null and error() says why when it cannot be. Throws Interrupted when
  // a stop signal ended the open.
  explicit OutputFile(const std::string& path);
  // What finish() has not completed is abandoned: the temporary goes, the old file stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* file() const { return file_; }
  // "cannot write PATH: why" once something failed; empty before.
  const std::string& error() const { return error_; }
  // Notes a failed write, by its errno or in words; the first failure is the one reported.
  void fail(int error);
  void fail(const std::string& why);
  // Flushes and closes the file and puts it in place: an empty string, or error(). Throws
  // Interrupted when a stop signal ended a write.
  std::string finish();

  // What is written into in place goes through here, so that a stop signal ends a write that waits.
  struct InPlace
  {
    int fd = -1;
    int stopped = 0;   // the stop signal that ended a write
    bool abandoned = false;  // nothing more is written
  };

private:
  void close();

  std::string path_;
  std::FILE* file_ = nullptr;
  int folder_ = -1;         // the folder of the temporary, or -1 when written in place
  std::string temporary_;   // its name in that folder
  std::string name_;        // the name it replaces there
  std::string error_;
  InPlace inPlace_;
};

// Writes `text` as the whole file: an empty string on success, else "cannot write PATH: why".
std::string writeOutput(const std::string& path, const std::string& text);
}  // namespace bwhost
