/*
 * Reads plain-text command files and applies them line by line to the game state and the managers.
 * init has to run first, since it sets the directories, the comment prefix and the starting
 * priority. loadCustomFiles then reads the settings files and after them one build order drawn
 * from those that fit the matchup. Both kinds pass through openFile and parseLines, which hands
 * each line to the parser for that kind; splitLine cuts it into command, number and name. Errors
 * are counted per file through currentFile and currentFileErrors, and a null target makes a
 * command do nothing there.
 */
#include "production/CustomFilesLoader.h"

#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/RequestedTypes.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/ScoutManager.h"
#include "military/TransportManager.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"

#include <BWAPI.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace BWAPI;

// Filled by init. Every path is built from these strings and splitLine depends on the prefix, so
// nothing may be loaded earlier.
std::string dataDirectory;
std::string buildOrderDirectory;
std::string settingsDirectory;
std::string fileExtension;
std::string commentPrefix;

namespace
{
constexpr std::size_t MaxFileBytes = 64 * 1024;
// The rest of a longer line is dropped, not parsed as a line of its own.
constexpr std::size_t MaxLineCharacters = 1023;
constexpr int ShownErrorsPerFile = 20;
// Counts of the unit commands: no build order asks for fewer than none or more than this of a
// type; outside lies a typing error, and near the int limits the queue's sums would overflow.
constexpr int MaxUnitCount = 1000;

bool isBlank(char c)
{
  // The cast matters because isspace is undefined for negative values, which bytes above 127
  // become where char is signed. The carriage return of a Windows line end counts as blank too.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The word that starts at or after at; at is left just past it.
std::string nextWord(const std::string& text, std::size_t& at)
{
  while (at < text.size() && isBlank(text[at]))
    ++at;
  const std::size_t start = at;
  while (at < text.size() && !isBlank(text[at]))
    ++at;
  // At the end of the text this is an empty word, and at equals the text size.
  return text.substr(start, at - start);
}

// False for an empty or comment line. The number is optional sign and decimal digits in the
// 32-bit range; without one the name is not read either.
bool splitLine(std::string& line, CustomFilesLoader::LineWords& words)
{
  trim(line);
  // The prefix counts only at the start of the trimmed line.
  if (line.empty() || line.compare(0, commentPrefix.size(), commentPrefix) == 0)
    return false;
  std::size_t at = 0;
  words.command = nextWord(line, at);
  while (at < line.size() && isBlank(line[at]))
    ++at;
  const char* start = line.c_str() + at;
  if (*start == '\0' || !(std::isdigit(static_cast<unsigned char>(*start)) || *start == '+' || *start == '-'))
    return true;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  // Where long has 64 bits, 3000000000 parses without ERANGE, hence the int limits. The line still
  // counts as a command, with hasNumber unset, so that the caller can report the argument.
  if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return true;
  words.hasNumber = true;
  words.number = static_cast<int>(value);
  at += static_cast<std::size_t>(end - start);
  // Reading goes on right behind the last digit, and whatever follows the name is ignored: "build
  // 2 Terran_Marine // first" gives build, 2 and Terran_Marine.
  words.name = nextWord(line, at);
  return true;
}

bool equalsIgnoringCase(const std::string& text, std::size_t at, const std::string& part)
{
  // The length test comes first so that the offset stays inside the text.
  return text.size() >= at + part.size() && strncasecmp(text.c_str() + at, part.c_str(), part.size()) == 0;
}

// Case-insensitive, as the Windows listing; byte order breaks ties so the order is fixed.
bool listedBefore(const std::string& a, const std::string& b)
{
  const int folded = strcasecmp(a.c_str(), b.c_str());
  return folded != 0 ? folded < 0 : a < b;
}

// The whole content of a regular file of at most MaxFileBytes; false when it cannot be opened
// or is larger (then too large is set).
bool readSmallFile(const std::string& path, std::string& content, bool& tooLarge)
{
  tooLarge = false;
  if (path.empty())
    return false;
  // Non-blocking, so that a named pipe cannot hold the open; it is refused below.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (descriptor < 0)
    return false;
  struct stat status;
  // The check goes through the open descriptor, not the path, so it concerns the very file that is
  // read next.
  bool opened = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (opened && static_cast<unsigned long long>(status.st_size) > MaxFileBytes)
    opened = false, tooLarge = true;
  // One byte more than allowed: a file of 65536 bytes still passes, while one that has grown fills
  // the buffer to 65537 and is recognised below.
  std::vector<char> buffer(MaxFileBytes + 1);
  std::size_t length = 0;
  while (opened && length < buffer.size())
  {
    // read may deliver less than was asked for, so the loop appends until end of file or a full
    // buffer.
    const ssize_t got = ::read(descriptor, buffer.data() + length, buffer.size() - length);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    length += static_cast<std::size_t>(got);
  }
  // A file that grew after the size was read.
  if (opened && length > MaxFileBytes)
    opened = false, tooLarge = true;
  ::close(descriptor);
  // On failure the caller's content stays as it was.
  if (opened)
    content.assign(buffer.data(), length);
  return opened;
}

// printf-style into the 1024-byte buffer.
void formatText(char (&text)[1024], const char* format, va_list arguments)
{
  // A longer text is cut to 1023 characters and still terminated. After a negative result the
  // buffer cannot be relied on, so it is emptied.
  if (std::vsnprintf(text, sizeof text, format, arguments) < 0)
    text[0] = '\0';
}

bool isUsable(UnitType type)
{
  return type != UnitTypes::None && type != UnitTypes::Unknown;
}
}  // namespace

void printNote(const char* format, ...)
{
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  formatText(text, format, arguments);
  va_end(arguments);
  // The finished text goes in as an argument, not as the format, so a percent sign in it is not
  // interpreted a second time.
  sendChat("Note: %s", text);
}

void printBuildOrderNote(const char* format, ...)
{
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  formatText(text, format, arguments);
  va_end(arguments);
  if (Broodwar != nullptr)
    Broodwar->printf("%s", text);
}

// Other targets, such as gameState and scoutManager, are not passed in here; while one is null,
// its commands change nothing.
CustomFilesLoader::CustomFilesLoader(IEnemyProfile* enemyProfile, RequestedTypes* requestedTypes,
                                     BuildOrderManager* buildOrderManager, IWarManagerStrategy* warManagerStrategy)
    : enemyProfile(enemyProfile),
      requestedTypes(requestedTypes),
      buildOrderManager(buildOrderManager),
      warManagerStrategy(warManagerStrategy)
{
}

void CustomFilesLoader::init()
{
  // The directories end in a slash because file names are appended to them directly.
  dataDirectory = "bwapi-data/AI/bramix_2_26/";
  buildOrderDirectory = dataDirectory + "build_orders/";
  settingsDirectory = dataDirectory + "settings/";
  fileExtension = ".txt";
  commentPrefix = "//";
  // Each "--prio" line lowers this by one for the lines below it: a build after two of them is
  // queued with 58.
  priority = 60;
}

std::string CustomFilesLoader::matchupCode()
{
  return enemyProfile != nullptr ? enemyProfile->getMatchupCode() : std::string();
}

bool CustomFilesLoader::loadCustomFiles()
{
  bool settingsRead = false;
  for (const char* name : {"common", "scoutManager", "workerManager", "defenseManager"})
    settingsRead = loadSettingsFiles(settingsDirectory + name) || settingsRead;
  if (settingsRead)
    printNote("using custom Settings file(s)");
  // With no fitting file the path is empty; openFile then fails without a message and the queue is
  // left alone.
  const bool loaded = loadBuildOrderFile(pickBuildOrderFile());
  // True as soon as one file was read, even if some of its lines were rejected.
  return settingsRead || loaded;
}

std::string CustomFilesLoader::pickBuildOrderFile()
{
  if (enemyProfile == nullptr)
    return "";
  const std::string code = matchupCode();
  std::vector<std::string> names;
  // A directory that cannot be opened leaves the list empty, which ends in an empty path.
  if (DIR* directory = ::opendir(buildOrderDirectory.c_str()))
  {
    while (const dirent* entry = ::readdir(directory))
    {
      const std::string name = entry->d_name;
      // The length test keeps code and extension from overlapping: a three-character code and
      // ".txt" need a name of at least 7 characters. Anything may stand between them.
      if (name.size() >= code.size() + fileExtension.size() && equalsIgnoringCase(name, 0, code) &&
          equalsIgnoringCase(name, name.size() - fileExtension.size(), fileExtension))
        names.push_back(name);
    }
    ::closedir(directory);
  }
  if (names.empty())
    return "";
  // readdir promises no order, so without sorting the same draw could pick different files on
  // different machines.
  std::stable_sort(names.begin(), names.end(), listedBefore);
  const int sign = std::rand() % 2 == 1 ? 1 : -1;
  const long drawn = static_cast<long>(sign) * std::rand();
  // labs removes the sign again, so the second rand call alone decides: with 3 names and a draw of
  // 7 the index is 1. The first call still advances the random sequence for later users.
  const std::size_t index = static_cast<std::size_t>(std::labs(drawn)) % names.size();
  return buildOrderDirectory + names[index];
}

bool CustomFilesLoader::loadBuildOrderFile(const std::string& path)
{
  std::string content;
  if (!openFile(path, content))
    return false;
  printNote("using custom Build Order from file");
  printBuildOrderNote("Build Order: %s", path.c_str());
  // Cleared only once the file has been read, so a missing or oversized file leaves the existing
  // queue in place.
  if (buildOrderManager != nullptr)
    buildOrderManager->clearQueue();
  parseLines(path, content, &CustomFilesLoader::parseBuildOrderLine);
  return true;
}

// Stays silent when a file cannot be opened, because each of these files is optional; only an
// oversized one is reported.
bool CustomFilesLoader::openFile(const std::string& path, std::string& content)
{
  bool tooLarge = false;
  if (readSmallFile(path, content, tooLarge))
    return true;
  if (tooLarge)
    sendChatError("file too large, not read: %s", path.c_str());
  return false;
}

void CustomFilesLoader::parseLines(const std::string& path, const std::string& content,
                                   bool (CustomFilesLoader::*parse)(std::string))
{
  // Set before the first line is parsed, since reportError names the file and counts against it.
  currentFile = path;
  currentFileErrors = 0;
  std::size_t start = 0;
  // With <= a final line without a newline is handled, and content ending in a newline yields one
  // last empty line, which splitLine skips. For "a\nb" start goes 0, 2, 4 and the loop ends, as 4
  // exceeds the size 3.
  while (start <= content.size())
  {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos)
      end = content.size();
    (this->*parse)(content.substr(start, std::min(end - start, MaxLineCharacters)));
    start = end + 1;
  }
  currentFile.clear();
}

// Shows the first 20 errors of a file, replaces the 21st by a single closing message and only
// counts the later ones.
void CustomFilesLoader::reportError(const char* format, ...)
{
  ++currentFileErrors;
  if (currentFileErrors > ShownErrorsPerFile + 1)
    return;
  if (currentFileErrors == ShownErrorsPerFile + 1)
  {
    sendChatError("more errors in %s not shown", currentFile.c_str());
    return;
  }
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  formatText(text, format, arguments);
  va_end(arguments);
  sendChatError("%s", text);
}

// Both limits are inclusive. A missing number fails even where 0 would be allowed.
bool CustomFilesLoader::acceptNumber(const LineWords& words, int low, int high)
{
  if (words.hasNumber && words.number >= low && words.number <= high)
    return true;
  reportError("missing / invalid argument to %s: %d", words.command.c_str(), words.number);
  return false;
}

// False means a blank line, a comment or an unknown command. A known command with a rejected
// argument has been reported and still returns true.
bool CustomFilesLoader::parseBuildOrderLine(std::string line)
{
  LineWords words;
  if (!splitLine(line, words))
    return false;
  const std::string& command = words.command;
  const int n = words.number;
  auto accepted = [&](int low, int high) { return acceptNumber(words, low, high); };
  auto unitType = [&](UnitType& type) {
    type = UnitTypes::getUnitType(words.name);
    if (isUsable(type))
      return true;
    reportError("unsupported unit type %s", words.name.c_str());
    return false;
  };

  if (command == "--prio")
  {
    --priority;
  }
  else if (command == "build" || command == "buildTotal" || command == "buildAdd")
  {
    UnitType type;
    // The count first: without a readable one the name is never read.
    if (!accepted(0, MaxUnitCount) || !unitType(type))
      return true;
    if (buildOrderManager != nullptr)
    {
      if (command == "buildAdd")
        buildOrderManager->buildAdditional(n, type, priority, TilePositions::None, 0);
      else
        buildOrderManager->build(n, type, priority, TilePositions::None);
    }
    // Reached for a count of 0 as well, so "build 0" still marks its type as requested.
    if (requestedTypes != nullptr)
      requestedTypes->markUnitTypeRequested(type, true);
  }
  else if (command == "research")
  {
    // The number plays no part here, but splitLine reads a name only behind one, so the line must
    // carry it: "research 1 Stim_Packs".
    const TechType tech = TechTypes::getTechType(words.name);
    if (tech == TechTypes::None || tech == TechTypes::Unknown)
    {
      reportError("unsupported tech type %s", words.name.c_str());
      return true;
    }
    if (buildOrderManager != nullptr)
      buildOrderManager->research(tech, priority);
    if (requestedTypes != nullptr)
      requestedTypes->markTechTypeRequested(tech);
  }
  else if (command == "upgrade")
  {
    const UpgradeType upgrade =
        words.name == "U_238_Shells" ? UpgradeTypes::U_238_Shells : UpgradeTypes::getUpgradeType(words.name);
    if (upgrade == UpgradeTypes::None || upgrade == UpgradeTypes::Unknown)
    {
      reportError("unsupported upgrade type %s", words.name.c_str());
      return true;
    }
    // The upper limit depends on the upgrade, so the name has to be resolved first:
    // Terran_Infantry_Weapons takes 1 to 3, U_238_Shells only 1.
    if (n < 1 || n > upgrade.maxRepeats())
    {
      reportError("missing / invalid argument to upgrade cmd: %d", n);
      return true;
    }
    if (buildOrderManager != nullptr)
      buildOrderManager->upgrade(n, upgrade, priority);
    if (requestedTypes != nullptr)
      requestedTypes->markUpgradeTypeRequested(upgrade);
  }
  else if (command == "expand")
  {
    if (!words.hasNumber || n < 25 || n > 16799)
      reportError("missing / invalid argument to expand cmd: %d", n);
    else if (gameState != nullptr)
    {
      // The frame is stored together with the priority reached at this line, so the position of
      // "expand" among the "--prio" lines matters.
      gameState->expansionFrame = n;
      gameState->expansionPriority = priority;
    }
  }
  else if (command == "setToBionic" || command == "setToMecha")
  {
    if (warManagerStrategy == nullptr)
      return true;
    if (command == "setToBionic")
      warManagerStrategy->setToBionic();
    else
      warManagerStrategy->setToMecha();
  }
  else if (command == "performUnitsDropTime")
  {
    // The range is tested before the pointer, so a bad argument is reported even when there is no
    // manager to receive it.
    if (accepted(0, 900000) && transportManager != nullptr)
      transportManager->performUnitsDropTime = n;
  }
  else if (command == "unitsDropEarly")
  {
    if (accepted(0, 1) && transportManager != nullptr)
      transportManager->unitsDropEarly = n != 0;
  }
  else if (command == "enableBunkerRepairers")
  {
    if (accepted(0, 1) && repairerManager != nullptr)
      repairerManager->bunkerRepairersEnabled = n != 0;
  }
  else if (command == "setRepairerCount")
  {
    if (accepted(0, 6) && repairerManager != nullptr)
      repairerManager->wantedRepairers = n;
  }
  else
  {
    struct RangedSetting
    {
      const char* command;
      int low, high;
      int GameState::*field;
    };
    // Commands that merely copy a number into an int field of GameState. Another one needs just a
    // row with its name, inclusive range and field; chokeSCVs is the one row that admits a
    // negative value.
    static const RangedSetting settings[] = {
        {"armyStrengthL1", 0, 200, &GameState::armyStrengthL1},
        {"armyStrengthL2Prepare", 0, 200, &GameState::armyStrengthL2Prepare},
        {"armyStrengthL3Prepare", 0, 200, &GameState::armyStrengthL3Prepare},
        {"armyStrengthL2Attack", 0, 200, &GameState::armyStrengthL2Attack},
        {"armyStrengthL3Attack", 0, 200, &GameState::armyStrengthL3Attack},
        {"armyStrengthL3AllIn", 0, 200, &GameState::armyStrengthL3AllIn},
        {"aggressiveBunkers", 0, 1, &GameState::aggressiveBunkers},
        {"tankPush", 0, 1, &GameState::tankPush},
        {"goNuclear", 0, 1, &GameState::goNuclear},
        {"rush", 0, 1, &GameState::rush},
        {"attackOuterCheckpointTranslation", 0, 960, &GameState::attackOuterCheckpointTranslation},
        {"chokeSCVs", -1, 6, &GameState::chokeSCVs},
        {"buildTerranWall", 0, 1, &GameState::buildTerranWall},
        {"buildLooseTerranWall", 0, 1, &GameState::buildLooseTerranWall},
        {"useScoutBarracks", 0, 1, &GameState::useScoutBarracks},
        {"useScoutEngBay", 0, 1, &GameState::useScoutEngBay},
        {"useScoutBuildingEarly", 0, 1, &GameState::useScoutBuildingEarly},
        {"postRushMarines", 0, 10, &GameState::postRushMarines},
    };
    for (const RangedSetting& setting : settings)
      if (command == setting.command)
      {
        if (accepted(setting.low, setting.high) && gameState != nullptr)
          gameState->*setting.field = n;
        // Returns even when the value was refused, so the line is not reported a second time as
        // unsupported.
        return true;
      }
    reportError("unsupported Build order cmd %s", command.c_str());
    return false;
  }
  return true;
}

bool CustomFilesLoader::loadSettingsFiles(const std::string& name)
{
  const bool first = readSettingsFile(name + fileExtension);
  bool second = false;
  // Read after the general file, so its values win where both set the same key. It is tried
  // whether or not the first file exists.
  if (enemyProfile != nullptr)
    second = readSettingsFile(name + "_" + matchupCode() + fileExtension);
  return first || second;
}

bool CustomFilesLoader::readSettingsFile(const std::string& path)
{
  std::string content;
  if (!openFile(path, content))
    return false;
  parseLines(path, content, &CustomFilesLoader::parseSettingsLine);
  return true;
}

bool CustomFilesLoader::parseSettingsLine(std::string line)
{
  LineWords words;
  if (!splitLine(line, words))
    return false;
  const std::string& key = words.command;
  const int n = words.number;
  auto accepted = [&](int low, int high) { return acceptNumber(words, low, high); };
  static const std::pair<const char*, UnitType> reactions[] = {
      {"enableAntiMarinesReaction", UnitTypes::Terran_Marine},
      {"enableAntiZealotsReaction", UnitTypes::Protoss_Zealot},
      {"enableAntiZerglingsReaction", UnitTypes::Zerg_Zergling},
      {"enableAntiLurkersReaction", UnitTypes::Zerg_Lurker},
      {"enableAntiDefilersReaction", UnitTypes::Zerg_Defiler},
  };

  if (key == "gameSpeed")
  {
    // BWAPI takes a negative speed as a request for the default one; the range keeps that out.
    if (accepted(0, 1024) && Broodwar != nullptr)
      Broodwar->setLocalSpeed(n);
  }
  else if (key == "aggressiveHarass")
  {
    // The full int range only demands that a number is present. Just 1 switches this on; 0, 2 or
    // -1 switch it off.
    if (accepted(INT_MIN, INT_MAX) && scoutManager != nullptr)
      scoutManager->aggressiveHarass = n == 1;
  }
  else if (key == "autoMaintainWorkerCountStartTime")
  {
    if (accepted(INT_MIN, INT_MAX) && gameState != nullptr)
      gameState->autoMaintainWorkerCountStartTime = n;
  }
  else if (key == "homeDefendPositionDesiredDefenders")
  {
    if (accepted(0, 4) && defenseManager != nullptr)
      defenseManager->homeDefenders = n;
  }
  else
  {
    // Keys are compared exactly, case included. As with the build order table, a matching key ends
    // the search even if its value is refused.
    for (const auto& [reactionKey, type] : reactions)
      if (key == reactionKey)
      {
        if (accepted(0, 1) && warManagerStrategy != nullptr)
          warManagerStrategy->enableReaction(type, n != 0);
        return true;
      }
    reportError("unsupported settings cmd %s", key.c_str());
    return false;
  }
  return true;
}
