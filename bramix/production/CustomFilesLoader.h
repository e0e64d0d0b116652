#pragma once
// Reads the custom files once at the match start: the settings files, which tune managers, then
// one build-order file picked at random for the matchup, which empties the production queue and
// fills it anew. Every file must be a regular file of at most 64 KiB; each line is read from its
// first 1023 characters; every fault goes to the chat as an error and the reading goes on.
#include "core/Declarations.h"

#include <string>

// The module's data folders, relative to the game's working folder; set by
// CustomFilesLoader::init.
extern std::string dataDirectory;
extern std::string buildOrderDirectory;
extern std::string settingsDirectory;
extern std::string fileExtension;
extern std::string commentPrefix;

// "Note: " and the text, to the game chat.
void printNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text on the local screen only.
void printBuildOrderNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CustomFilesLoader
{
public:
  CustomFilesLoader(IEnemyProfile* enemyProfile, RequestedTypes* requestedTypes, BuildOrderManager* buildOrderManager,
                    IWarManagerStrategy* warManagerStrategy);

  void init();
  // True when a settings file or a build-order file was read.
  bool loadCustomFiles();
  // The path of the build-order file drawn for the matchup; empty when none matches.
  std::string pickBuildOrderFile();
  // False when the path is not a readable regular file of at most 64 KiB; the queue then keeps
  // what it holds.
  bool loadBuildOrderFile(const std::string& path);
  // True when the command word is known, even when its value was rejected.
  bool parseBuildOrderLine(std::string line);

  // name: the settings folder and a base name; reads its plain and its matchup file.
  bool loadSettingsFiles(const std::string& name);
  bool readSettingsFile(const std::string& path);
  bool parseSettingsLine(std::string line);

  IEnemyProfile* enemyProfile;
  RequestedTypes* requestedTypes;
  BuildOrderManager* buildOrderManager;
  IWarManagerStrategy* warManagerStrategy;
  // Of the production lines; each "--prio" line lowers it.
  int priority = 60;

  // A line cut into its command word, its number and (in a build-order file) a type name.
  struct LineWords
  {
    std::string command;
    bool hasNumber = false;
    int number = 0;
    std::string name;
  };

private:
  // A number of the line within low..high; otherwise false, with the word's message.
  bool acceptNumber(const LineWords& words, int low, int high);
  // The matchup code; empty without an enemy profile.
  std::string matchupCode();
  // The content of a regular file of at most 64 KiB; false (with an error when it is too
  // large) when it cannot be read.
  bool openFile(const std::string& path, std::string& content);
  // Each line, from its first 1023 characters, to the parser.
  void parseLines(const std::string& path, const std::string& content, bool (CustomFilesLoader::*parse)(std::string));
  // An error of the file being read: the first ones to the chat, then one line saying more
  // were left out.
  void reportError(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::string currentFile;
  int currentFileErrors = 0;
};
