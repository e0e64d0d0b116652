#pragma once
// What the module says to the players: chat lines every player sees and the ally-chat switch.
// A line is formatted into a buffer of 1024 bytes, so it carries at most 1023 characters (a
// longer text is cut there), and is then sent as an argument, never read as a format again.
#include <string>

void sendChat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same line behind "ERROR: ".
void sendChatError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// In place; white space is the "C" locale's isspace.
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);
std::string& trim(std::string& text);

// The switch of the messages to allied players; off once the match shows no ally.
class AllyChat
{
public:
  AllyChat();
  // Kind 0 defending and 1 attacking at the position text; kind 2 the attack is called off (the
  // text is ignored). Other kinds, a null chat and a chat switched off send nothing.
  static void send(AllyChat* chat, int kind, std::string text);
  bool on;
};

// The position text of an ally message: the separator before each number.
std::string formatAllyPosition(int x, int y);
std::string intToString(int value);

extern AllyChat* allyChat;
// Set when the AllyChat is made: the start of every ally message, and what goes before each
// number of a position in one.
extern std::string allyMessagePrefix;
extern std::string allyMessageSeparator;
