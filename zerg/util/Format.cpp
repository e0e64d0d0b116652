/*
 * Turns game values into text and fills numbered placeholders in a template. RenderValue and
 * ValueText spell the same forms twice, once for a stream and once as a string, so a change to one
 * must be made in the other. Format first renders the whole argument chain, then scans the
 * template once from left to right.
 */
#include "util/Format.h"

#include <list>
#include <stdexcept>
#include <vector>

void RenderValue(std::ostream& out, const BWAPI::UnitType& value) { out << value.getName(); }

void RenderValue(std::ostream& out, const BWAPI::Position& value)
{
  out << "(" << value.x() << "," << value.y() << ")";
}

void RenderValue(std::ostream& out, const BWAPI::TilePosition& value)
{
  out << "(" << value.x() << "," << value.y() << ")";
}

void RenderValue(std::ostream& out, const BWAPI::Order& value) { out << "(" << value.getName() << ")"; }

std::string ValueText(const BWAPI::UnitType& value) { return value.getName(); }

std::string ValueText(const BWAPI::Position& value)
{
  return "(" + std::to_string(value.x()) + "," + std::to_string(value.y()) + ")";
}

std::string ValueText(const BWAPI::TilePosition& value)
{
  return "(" + std::to_string(value.x()) + "," + std::to_string(value.y()) + ")";
}

std::string ValueText(const BWAPI::Order& value) { return "(" + value.getName() + ")"; }

std::string Format(std::string text, const IArgument& arguments)
{
  std::vector<std::string> texts;
  texts.reserve(8);
  // The start link, whose Previous is null, ends the walk and adds no text. Each argument is
  // rendered once, however often the template uses it.
  for (const IArgument* link = &arguments; link->Previous() != nullptr; link = link->Previous())
    texts.push_back(link->ToString());
  // Gathered from the last link back; argument 0 is the first appended.
  const std::size_t count = texts.size();

  std::string out;
  std::size_t copyFrom = 0;
  std::size_t searchFrom = 0;
  while (true)
  {
    const std::size_t open = text.find('{', searchFrom);
    if (open == std::string::npos)
    {
      out.append(text, copyFrom, std::string::npos);
      break;
    }
    std::size_t end = open + 1;
    std::size_t index = 0;
    bool huge = false;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
    {
      index = index * 10 + static_cast<std::size_t>(text[end] - '0');
      if (index > count)
        huge = true; // stays out of range however many digits follow
      ++end;
    }
    if (end >= text.size() || text[end] != '}')
    {
      // Not a placeholder: the brace is copied with the next piece of text.
      searchFrom = open + 1;
      continue;
    }
    if (huge || index >= count)
      throw std::runtime_error("Argument out of range");
    // The texts are in reverse: of three arguments, {0} takes texts[2]. Inserted text is not
    // scanned again, so braces inside an argument stay as they are.
    out.append(text, copyFrom, open - copyFrom).append(texts[count - 1 - index]);
    copyFrom = end + 1;
    searchFrom = copyFrom;
  }
  return out;
}
