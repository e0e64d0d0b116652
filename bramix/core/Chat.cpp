/*
 * Formats the module's chat lines, trims text in place and builds the short coded messages for
 * allies. Both public senders pass their arguments to sendFormatted, which differs between them
 * only in the prefix. The ally prefix and separator are globals filled by the AllyChat
 * constructor, so one must exist before positions are formatted.
 */
#include "core/Chat.h"

#include <BWAPI.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>

AllyChat* allyChat = nullptr;
std::string allyMessagePrefix;
std::string allyMessageSeparator;

namespace
{
constexpr int ChatBufferSize = 1024;

void sendFormatted(bool error, const char* format, va_list arguments)
{
  char line[ChatBufferSize];
  // A negative result means the formatting failed and the buffer cannot be relied on, so an empty
  // line is sent instead.
  if (std::vsnprintf(line, sizeof line, format, arguments) < 0)
    line[0] = '\0';
  if (error)
    BWAPI::Broodwar->sendText("ERROR: %s", line);
  else
    BWAPI::Broodwar->sendText("%s", line);
}

bool isChatBlank(char c)
{
  // isspace is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

void sendChat(const char* format, ...)
{
  va_list arguments;
  va_start(arguments, format);
  sendFormatted(false, format, arguments);
  va_end(arguments);
}

void sendChatError(const char* format, ...)
{
  va_list arguments;
  va_start(arguments, format);
  sendFormatted(true, format, arguments);
  va_end(arguments);
}

std::string& trimLeft(std::string& text)
{
  std::size_t start = 0;
  while (start < text.size() && isChatBlank(text[start]))
    ++start;
  text.erase(0, start);
  return text;
}

std::string& trimRight(std::string& text)
{
  std::size_t end = text.size();
  while (end > 0 && isChatBlank(text[end - 1]))
    --end;
  text.erase(end);
  return text;
}

std::string& trim(std::string& text)
{
  return trimLeft(trimRight(text));
}

AllyChat::AllyChat() : on(true)
{
  allyMessagePrefix = ":";
  allyMessageSeparator = " ";
}

void AllyChat::send(AllyChat* chat, int kind, std::string text)
{
  if (chat == nullptr || !chat->on)
    return;
  // The texts go in as arguments, never as the format.
  if (kind == 0)
    BWAPI::Broodwar->sendTextEx(true, "%sd%s", allyMessagePrefix.c_str(), text.c_str());
  else if (kind == 1)
    BWAPI::Broodwar->sendTextEx(true, "%sa%s", allyMessagePrefix.c_str(), text.c_str());
  else if (kind == 2)
    BWAPI::Broodwar->sendTextEx(true, "%sr", allyMessagePrefix.c_str());
}

std::string intToString(int value)
{
  return std::to_string(value);
}

std::string formatAllyPosition(int x, int y)
{
  // With the separator set to a space, (12, 34) gives " 12 34", and an attack message then reads
  // ":a 12 34".
  return allyMessageSeparator + intToString(x) + allyMessageSeparator + intToString(y);
}
