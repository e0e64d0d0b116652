#pragma once
// The per-map cache files: named after the map hash, read whole up to a size limit, and written
// beside the target and renamed over it, so a crash mid-write never leaves half a file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// "bwapi-data/BWTA/HASH<suffix>" into path; empty (no file) unless the map hash is 40 hex digits,
// so nothing from the map can steer the path elsewhere.
void cacheFileName(char (&path)[1000], const char* suffix);

// The file's text; nothing when the path is empty, the file is missing or cannot be read, and
// when it is larger than maxBytes (then with a screen line).
std::optional<std::string> readCacheFile(const char* path, std::size_t maxBytes);

// Replaces the file with the text; false (the old file kept) when it cannot be written.
bool writeCacheFile(const char* path, const std::string& text);

// One screen line naming the file and what was wrong with it.
void reportCacheFile(const char* path, const char* reason);

// What lies at the front of a cache file's text, past white space: an integer (read into value,
// the text moved past it), the end, or anything else (the text left as it was).
enum class CacheToken
{
  Integer,
  End,
  Other
};
CacheToken readCacheInt(std::string_view& text, int& value);
