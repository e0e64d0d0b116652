#include "util/Log.h"

#include "module/Global.h"

#include <sstream>

namespace
{
std::ostringstream& MemoryLog()
{
  static std::ostringstream stream(std::ios::out);
  return stream;
}
} // namespace

std::ostream& Log()
{
  // Outside a match (no state object) the text still goes to memory rather than nowhere.
  if (TheGlobal != nullptr && TheGlobal->LogFile.is_open())
    return TheGlobal->LogFile;
  return MemoryLog();
}

std::string LogText() { return MemoryLog().str(); }
