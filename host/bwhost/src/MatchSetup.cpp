/*
 * Turns the parsed options into a MatchConfig, checks it against the file system and builds the
 * world from it. prepareMatch() loads the map first, since the scenario's bounds and the number of
 * start locations come from it, then settles each player's race, team, name and module.
 * checkOutputsApart() takes that config and refuses outputs that would overwrite an input, each
 * other or a folder the match makes. makeWorld() adds the players, starts the world and applies
 * the scenario's frame 0; applyScenario() takes the frame as an argument, so it can serve later
 * frames too. Bad input is reported as UsageError.
 */
#include "MatchSetup.h"

#include "Channel.h"
#include "GameFolders.h"
#include "OutputFile.h"
#include "PlayerLaunch.h"

#include <bwmap/MapData.h>
#include <bwsim/Command.h>
#include <bwsim/GameView.h>

#include <BWAPI/UnitType.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace bwhost
{
namespace fs = std::filesystem;

bwsim::Terrain terrainFromMapFile(const std::string& path)
{
  bwsim::MapData map;
  try
  {
    map = bwsim::loadMap(path);
  }
  catch (const bwsim::MapError& e)
  {
    throw UsageError(e.what());
  }
  return bwsim::Terrain::fromMap(map);
}

namespace
{
// Any name but "zerg" and "terran" gives Protoss, so names must have been checked before.
BWAPI::Race raceOf(const std::string& name)
{
  if (name == "zerg")
    return BWAPI::Races::Zerg;
  if (name == "terran")
    return BWAPI::Races::Terran;
  return BWAPI::Races::Protoss;
}

// An output file must be writable before the match, not only after an hour of play.
void checkWritable(const std::string& option, const std::string& path)
{
  const std::string problem = outputProblem(path);
  if (!problem.empty())
    throw UsageError(option + ": cannot write " + path + ": " + problem);
}

// The cache folder too, where the copies back go after the match: it must take new files, or be
// made in the nearest folder above it that is there.
void checkFolderWritable(const std::string& option, const std::string& dir)
{
  // Made absolute so that the climb below can go above a relative path's first name.
  const fs::path folder = fs::absolute(dir);
  fs::path p = folder;
  struct stat st;
  // Climbs only past names that do not exist: with /a there but not /a/b, the path /a/b/c ends at
  // /a. Any other error stops the climb and is reported below, and has_relative_path() ends it at
  // the root.
  while (::stat(p.c_str(), &st) != 0 && errno == ENOENT && p.has_relative_path())
    p = p.parent_path();
  std::string problem;
  bool there = false;  // the folder itself, not one to make it in
  if (::stat(p.c_str(), &st) != 0)
    problem = std::strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    problem = std::strerror(ENOTDIR);
  else if (::access(p.c_str(), W_OK | X_OK) != 0)
  {
    // errno is read at once, before another call can change it. `there` picks the wording: "write
    // in" when the folder itself refuses, "make" when one above it does.
    problem = std::strerror(errno);
    there = p == folder;
  }
  if (!problem.empty())
    throw UsageError(option + ": cannot " + (there ? "write in" : "make") + " the folder " + dir + ": " + problem);
}

// The file name without its folder and last extension: "bots/Alpha.so" gives "Alpha".
std::string moduleName(const std::string& module)
{
  if (module == "idle")
    return "Idle";
  std::string stem = fs::path(module).stem().string();
  return stem.empty() ? "Module" : stem;
}
}  // namespace

void checkMemoryLimit(int memoryLimitMb)
{
  // Below what every player reserves before its module runs, no player could even start.
  const size_t reservedMb = (Channel::regionSize() + bwsim::GameView::reservedBytes() + (1u << 20) - 1) >> 20;
  // A limit of 0 or less skips the check.
  if (memoryLimitMb > 0 && static_cast<size_t>(memoryLimitMb) < reservedMb)
    throw UsageError("--memory-limit " + std::to_string(memoryLimitMb) + " is below the " +
                     std::to_string(reservedMb) +
                     " MB every player reserves (its unit table and its exchange with bwhost)");
}

// Gathers the files the match reads, the files it writes and the folders it makes, then compares
// them. Files are matched by key rather than by spelling, so two paths to one file can be told as
// one. The first clash found is thrown, with both sides named by the option or role they came
// from.
void checkOutputsApart(const MatchConfig& config, const std::string& dataDir)
{
  const Options& o = config.options;
  struct Named
  {
    std::string what;  // "--json PATH", "the map PATH"
    std::string path;
    FileKey key;
    int cache = -1;  // a cache name's index: its file is read in and copied back
  };
  // A folder the match makes when missing; a game folder it replaces, with all it holds.
  struct Folder
  {
    std::string what, why;  // "--keep-caches DIR", "where bwhost keeps the caches"
    std::string path;
    bool replaced;
  };
  std::vector<Named> outputs, inputs;
  std::vector<Folder> folders;
  auto output = [&](const std::string& what, const std::string& path) {
    outputs.push_back({what, path, outputKey(path)});
  };
  auto input = [&](const std::string& what, const std::string& path) {
    inputs.push_back({what, path, inputKey(path)});
  };
  if (!o.json.empty())
    output("--json " + o.json, o.json);
  for (const SnapshotSpec& s : o.snapshots)
    output("--snapshot " + std::to_string(s.frame) + ":" + s.file, s.file);
  if (!o.hashTrace.empty())
    output("--hash-trace " + o.hashTrace, o.hashTrace);
  input("the map " + config.mapPath, config.mapPath);
  if (!o.scenario.empty())
    input("the scenario " + o.scenario, o.scenario);
  for (const PlayerSpec& p : o.players)
    if (!p.idle())
      input("the module library " + p.module, p.module);
  input("bwhost's own program", "/proc/self/exe");
  input("the player program " + playerProgramPath(), playerProgramPath());
  // The folder is listed beside its files so that the test against replaced folders covers it too,
  // even when it holds no files.
  inputs.push_back({"the game data folder " + dataDir, dataDir, FileKey{}});
  for (const std::string& file : GameFolders::dataFiles(dataDir))
    input("the game data file " + file, file);
  if (!o.keepCaches.empty())
  {
    inputs.push_back({"the --keep-caches folder " + o.keepCaches, o.keepCaches, FileKey{}});
    folders.push_back({"--keep-caches " + o.keepCaches, "where bwhost keeps the caches", o.keepCaches, false});
    const std::vector<std::string> names = GameFolders::cacheNames(config.terrain.hash);
    for (size_t k = 0; k < names.size(); ++k)
    {
      // Read in before the match, and written back after it.
      const std::string path = (fs::path(o.keepCaches) / names[k]).string();
      // Each cache file goes in both lists with the same index k, which lets the key test below
      // tell a cache's own copy back from another output aimed at the same file.
      inputs.push_back({"the cache file " + path, path, outputKey(path), static_cast<int>(k)});
      outputs.push_back({"--keep-caches " + o.keepCaches + " (its copy back of " + names[k] + ")", path,
                         outputKey(path), static_cast<int>(k)});
    }
  }
  if (!o.gameDir.empty())
  {
    // The game folders first, to name the nearest folder around an output.
    for (int i = 0; i < config.players(); ++i)
      if (config.modules[i] != "idle")
      {
        const std::string folder = GameFolders::playerFolder(o.gameDir, i);
        folders.push_back({"the game folder " + folder + " (--game-dir " + o.gameDir + ")",
                           "which bwhost replaces before the match", folder, true});
      }
    folders.push_back({"--game-dir " + o.gameDir, "where bwhost makes the game folders", o.gameDir, false});
  }

  // Only replaced folders matter here, since what they hold is removed before the match could read
  // it. Inputs may lie in --game-dir or --keep-caches themselves.
  for (const Named& in : inputs)
    for (const Folder& f : folders)
      if (f.replaced && liesWithin(in.path, f.path))
        throw UsageError(in.what + " lies in " + f.what + ", " + f.why + ": an input lies outside it");
  for (size_t i = 0; i < outputs.size(); ++i)
  {
    const Named& out = outputs[i];
    // A cache copy may replace the very file it was read from (equal indices), but nothing else
    // that is read. An ordinary output has cache -1 and may match no input at all.
    for (const Named& in : inputs)
      if (out.key == in.key && (out.cache < 0 || out.cache != in.cache))
        throw UsageError(out.what + ": that file is " + in.what + ", which the match reads; an output never replaces it");
    // A device such as /dev/null takes each write as it comes and keeps nothing to lose.
    for (size_t j = 0; j < i; ++j)
      if (out.key == outputs[j].key && !out.key.characterDevice)
        throw UsageError(outputs[j].what + " and " + out.what + " are one file: each output needs a file of its own");
    // What bwhost makes in the folders is its own: a cache copy in its folder, nothing else.
    const std::string target = out.cache < 0 ? outputPath(out.path) : "";
    // Cache copies have an empty target, because they belong inside the --keep-caches folder that
    // the tests below keep other outputs out of.
    if (target.empty())
      continue;
    // With nothing at the target yet, a folder to be made there or beneath it would collide with
    // the output: --json run with --game-dir run/games needs "run" to be both file and folder.
    // lstat counts a dangling link as something there.
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0)
      for (auto f = folders.rbegin(); f != folders.rend(); ++f)  // --game-dir DIR before its game folders
        if (liesWithin(f->path, target))
          throw UsageError(out.what + ": bwhost makes a folder at that path, for " + f->what +
                           "; an output goes outside the folders bwhost makes");
    for (const Folder& f : folders)
      if (liesWithin(target, f.path))
        throw UsageError(out.what + ": that path lies in " + f.what + ", " + f.why +
                         "; an output goes outside the folders bwhost makes");
  }

  // Each can be written, before the match and not after an hour of play; after the checks above,
  // so that an output in a folder bwhost has not made yet is named with that folder.
  for (const SnapshotSpec& s : o.snapshots)
    checkWritable("--snapshot", s.file);
  if (!o.json.empty())
    checkWritable("--json", o.json);
  if (!o.hashTrace.empty())
    checkWritable("--hash-trace", o.hashTrace);
  if (!o.keepCaches.empty())
    checkFolderWritable("--keep-caches", o.keepCaches);
}

// The memory limit is checked before the map is loaded, so a hopeless limit fails early. Outputs
// are not looked at here; checkOutputsApart() needs the finished config.
MatchConfig prepareMatch(const Options& options, const std::string& defaultMap)
{
  checkMemoryLimit(options.memoryLimitMb);
  MatchConfig c;
  c.options = options;
  c.mapPath = options.map.empty() ? defaultMap : options.map;
  c.terrain = terrainFromMapFile(c.mapPath);
  if (!options.scenario.empty())
  {
    try
    {
      // The map's size is multiplied by 32 to get pixels: a width of 128 becomes 4096. The same
      // bounds go to the loading and to checkPlaces().
      c.scenario = loadScenario(options.scenario, c.terrain.width() * 32, c.terrain.height() * 32);
      c.scenario.checkPlayers(static_cast<int>(options.players.size()));
      c.scenario.checkPlaces(c.terrain.width() * 32, c.terrain.height() * 32);
    }
    catch (const ScenarioError& e)
    {
      throw UsageError(e.what());
    }
  }
  int playing = 0;
  // Seeded from the match's seed, so the same options draw the same races. Only "random" players
  // take a draw, so changing one of them to a fixed race shifts the draws of those after it.
  std::mt19937 raceDraw(options.seed);
  for (const PlayerSpec& p : options.players)
  {
    bwsim::PlayerSetup s;
    s.race = p.race == "random" ? raceOf(std::vector<std::string>{"zerg", "terran", "protoss"}[raceDraw() % 3])
                                : raceOf(p.race);
    // A team of 0 or less becomes -1.
    s.team = p.team > 0 ? p.team - 1 : -1;  // the world counts teams from 0: team 1 plays as "Team 1"
    s.observer = p.observer;
    std::string name = moduleName(p.module);
    // Counts earlier players with this name, plain or numbered, to keep names apart: after "Alpha"
    // and "Alpha (2)", same is 2 and the next is "Alpha (3)".
    int same = 0;
    for (const bwsim::PlayerSetup& o : c.setups)
      same += o.name == name || o.name.rfind(name + " (", 0) == 0;
    s.name = same == 0 ? name : name + " (" + std::to_string(same + 1) + ")";
    // Observers are left out, as they need no start location.
    playing += !p.observer;
    // setups, randomRace and modules each gain one entry per player, in the order of the options;
    // makeWorld() and checkOutputsApart() rely on equal indices.
    c.setups.push_back(s);
    c.randomRace.push_back(p.race == "random");
    if (p.idle())
      c.modules.push_back("idle");
    else
    {
      struct stat st;
      if (::stat(p.module.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(p.module.c_str(), R_OK) != 0)
        throw UsageError("cannot read the module library '" + p.module + "'");
      // An absolute path still leads to the library if the working directory changes later.
      c.modules.push_back(fs::absolute(p.module).string());
    }
  }
  if (playing > static_cast<int>(c.terrain.starts.size()))
    throw UsageError(c.mapPath + " has " + std::to_string(c.terrain.starts.size()) + " start locations, not enough for " +
                     std::to_string(playing) + " players");
  for (const SnapshotSpec& s : options.snapshots)
  {
    // The last frame itself is allowed.
    if (s.frame > options.frames)
      throw UsageError("--snapshot: frame " + std::to_string(s.frame) + " is after the last frame " +
                       std::to_string(options.frames));
  }
  return c;
}

// The order matters: players and the frame limit go in before start(), and the scenario's frame 0
// actions need the started world.
std::unique_ptr<bwsim::World> makeWorld(const MatchConfig& config)
{
  auto world = std::make_unique<bwsim::World>(config.terrain, config.options.seed);
  for (int i = 0; i < config.players(); ++i)
  {
    int slot = world->addPlayer(config.setups[i]);
    world->player(slot).randomRace = config.randomRace[i];
  }
  world->setFrameLimit(config.options.frames);
  world->start();
  applyScenario(*world, config.scenario, 0);
  return world;
}

// Reads "WHO:FRAME" from the environment: "2:500" gives 500 for slot 2 and -1 for the others.
// "host" leaves `who` at -1, so it answers only a caller passing slot -1. Unset or malformed text
// gives -1.
int testDivergenceFrame(int slot)
{
  const char* text = std::getenv("BWHOST_TEST_DIVERGE");
  if (text == nullptr)
    return -1;
  std::string s(text);
  size_t colon = s.find(':');
  long long who = -1, frame = 0;
  if (colon == std::string::npos || (s.substr(0, colon) != "host" && !parseInt(s.substr(0, colon), 0, 11, who)) ||
      !parseInt(s.substr(colon + 1), 1, 10000000, frame) || who != slot)
    return -1;
  return static_cast<int>(frame);
}

// Applies the actions set for exactly this frame, in the order of the list. A frame that is never
// passed in has its actions skipped, not caught up later.
void applyScenario(bwsim::World& world, const Scenario& scenario, int frame)
{
  bool placed = false;
  for (const ScenarioAction& a : scenario.actions)
  {
    if (a.frame != frame)
      continue;
    int player = a.player == kNeutralPlayer ? world.neutralPlayer() : a.player;
    if (a.kind == ScenarioAction::Spawn)
    {
      for (int k = 0; k < a.count; ++k)
      {
        int x = 0, y = 0;
        // The unit's number k goes in with the action, so each unit of a group gets a place worked
        // out for it.
        spawnPlace(a, k, x, y);
        world.createUnit(BWAPI::UnitType(a.unitType), player, x, y, true);
      }
      placed = true;
      continue;
    }
    if (a.kind == ScenarioAction::Research)
    {
      // Here unitType is an index into the researched table, not a unit type.
      world.player(player).researched[static_cast<size_t>(a.unitType)] = 1;
      continue;
    }
    for (int id = 0; id < world.unitCount(); ++id)
    {
      const bwsim::UnitState& u = world.unit(id);
      // Buildings, larvae and eggs are passed over even when the action names their type. A
      // negative unitType means every other living unit of the player.
      if (!u.alive || u.player != player || u.type.isBuilding() || u.type == BWAPI::UnitTypes::Zerg_Larva ||
          u.type == BWAPI::UnitTypes::Zerg_Egg || (a.unitType >= 0 && u.type.getID() != a.unitType))
        continue;
      bwsim::Command c;
      c.player = player;
      c.unit = id;
      // Spawn and Research have been dealt with above, so any kind left but AttackMove is sent as
      // a plain move.
      c.type = a.kind == ScenarioAction::AttackMove ? bwsim::kAttackMove : bwsim::kMove;
      c.x = a.x;
      c.y = a.y;
      world.submit(c);
    }
  }
  // Done once after the whole list, and only if a Spawn action ran, rather than after each unit.
  if (placed)
    world.recount();
}
}  // namespace bwhost
