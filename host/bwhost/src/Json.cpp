/*
 * Builds JSON text in one string as the calls come in. A stack with one flag per open container
 * says whether that container already holds an item, which decides the commas and line breaks, and
 * its depth sets the indentation. beforeValue() runs ahead of each key and value and keeps both up
 * to date. The calls are not checked for sense: the caller must pair each begin with its end and
 * give each key one value.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace bwhost
{
namespace
{
// Length of the well-formed UTF-8 sequence at text[i], 0 when the bytes there are not one:
// the second byte's range shuts out overlong forms (E0, F0), surrogates (ED) and code points
// above U+10FFFF (F4); C0, C1 and F5-FF never start one.
size_t utf8Length(const std::string& text, size_t i)
{
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  const size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > text.size())
    return 0;
  const unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
  if (byte(i + 1) < low || byte(i + 1) > high)
    return 0;
  for (size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xc0) != 0x80)
      return 0;
  return n;
}
}  // namespace

std::string jsonEscape(const std::string& text)
{
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i)
  {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80)
    {
      // Valid UTF-8 goes through; any other byte becomes the replacement character.
      size_t n = utf8Length(text, i);
      if (n == 0)
        out += "\\ufffd";
      else
        out.append(text, i, n);
      // The loop's own ++i steps over one byte, so only the other n - 1 are skipped here. A bad
      // byte is passed alone, and the next one is judged afresh.
      i += n == 0 ? 0 : n - 1;
      continue;
    }
    switch (c)
    {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20 || c == 0x7f)
      {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      }
      else
        out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Indents by the containers still open. The end calls pop theirs first, so a closing bracket lines
// up with the line that opened it.
void JsonWriter::newline()
{
  out_ += '\n';
  out_.append(2 * hasItems_.size(), ' ');
}

// A value after a key stays on the key's line and adds no comma, since key() has already been
// through here for the pair.
void JsonWriter::beforeValue()
{
  if (afterKey_)
  {
    afterKey_ = false;
    return;
  }
  if (!hasItems_.empty())
  {
    if (hasItems_.back())
      out_ += ',';
    hasItems_.back() = true;
    newline();
  }
}

JsonWriter& JsonWriter::beginObject()
{
  beforeValue();
  out_ += '{';
  hasItems_.push_back(false);
  return *this;
}

// Needs an open container, as back() on an empty stack is undefined. An object without items
// closes on the same line, as "{}"; the outermost object also ends the text with a line break.
JsonWriter& JsonWriter::endObject()
{
  bool items = hasItems_.back();
  hasItems_.pop_back();
  if (items)
    newline();
  out_ += '}';
  if (hasItems_.empty())
    out_ += '\n';
  return *this;
}

JsonWriter& JsonWriter::beginArray()
{
  beforeValue();
  out_ += '[';
  hasItems_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endArray()
{
  bool items = hasItems_.back();
  hasItems_.pop_back();
  if (items)
    newline();
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::key(const std::string& name)
{
  beforeValue();
  out_ += jsonEscape(name) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& text)
{
  beforeValue();
  out_ += jsonEscape(text);
  return *this;
}

JsonWriter& JsonWriter::value(long long number)
{
  beforeValue();
  out_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(double number, int decimals)
{
  beforeValue();
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(number))
  {
    out_ += "null";
    return *this;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, number);
  out_ += buf;
  return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
  beforeValue();
  out_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null()
{
  beforeValue();
  out_ += "null";
  return *this;
}
}  // namespace bwhost
