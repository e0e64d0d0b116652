#include "util/Log.h"

#include "module/Global.h"

#include <memory>
#include <streambuf>
#include <vector>

namespace
{
// The in-memory log's text, in blocks of 1 MiB. It grows all match long (a unit without a
// record is reported every frame): a doubling string would copy all of it, into fresh pages,
// every time it fills, and stall that frame for tens of milliseconds.
class BlockBuffer : public std::streambuf
{
public:
  std::string Text() const
  {
    std::string text;
    if (Blocks.empty())
      return text;
    text.reserve((Blocks.size() - 1) * BlockSize + (pptr() - pbase()));
    for (std::size_t i = 0; i + 1 < Blocks.size(); ++i)
      text.append(Blocks[i].get(), BlockSize);
    text.append(pbase(), pptr() - pbase());
    return text;
  }

protected:
  int_type overflow(int_type c) override
  {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    Blocks.emplace_back(new char[BlockSize]);
    char* block = Blocks.back().get();
    setp(block, block + BlockSize);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

private:
  static constexpr std::size_t BlockSize = 1 << 20;
  std::vector<std::unique_ptr<char[]>> Blocks;
};

BlockBuffer& MemoryBuffer()
{
  static BlockBuffer buffer;
  return buffer;
}

std::ostream& MemoryLog()
{
  static std::ostream stream(&MemoryBuffer());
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

std::string LogText() { return MemoryBuffer().Text(); }
