// The match result file: the module writes none by itself; the writer appends one block per
// match with the time, the playing slots and the outcome.
#include "OstrevanMatch.h"

#include "module/ResultFile.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <stdlib.h>
#include <vector>

using namespace BWAPI;

namespace
{
// A fresh folder under the system's temporary one, removed with its files at the end.
class TemporaryFolder
{
public:
  TemporaryFolder()
  {
    char pattern[] = "/tmp/ostrevan_result_XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made ? made : "";
  }
  ~TemporaryFolder()
  {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

std::vector<std::string> linesOf(const std::string& file)
{
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string asctimeLine(std::time_t at)
{
  std::tm local{};
  localtime_r(&at, &local);
  std::string text = std::asctime(&local);
  return "Match ended at: " + text.substr(0, text.size() - 1);
}

// The second from `from` to `to` whose local time `line` shows, -1 when none: the writer reads
// the clock once as it writes, however long the writes take.
std::time_t secondShown(const std::string& line, std::time_t from, std::time_t to)
{
  for (std::time_t at = from; at <= to; ++at)
    if (line == asctimeLine(at))
      return at;
  return -1;
}

TEST(ResultFile, AMatchOfTheModuleWritesNone)
{
  TemporaryFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path);
  {
    OstrevanMatch m(bwsim::Terrain(64, 64));
    m.match.start();
    m.match.step(20);
    m.match.end();
  }
  std::filesystem::current_path(previous);
  EXPECT_FALSE(std::filesystem::exists(folder.file("result.txt")));
}

// A human and a computer are listed, a closed slot and the neutral player not; a second match
// appends behind the first.
TEST(ResultFile, EachMatchAppendsItsTimePlayersAndOutcome)
{
  TemporaryFolder folder;
  const std::string file = folder.file("result.txt");
  bwsim::TestMatch match(bwsim::Terrain(64, 64));
  const int me = match.addPlayer({"me", Races::Terran, -1, false, false});
  const int foe = match.addPlayer({"enemy", Races::Zerg, -1, false, false});
  const int closed = match.addPlayer({"nobody", Races::Protoss, -1, false, false});
  match.world().player(foe).playerType = PlayerTypes::Computer.getID();
  match.world().player(closed).playerType = PlayerTypes::Closed.getID();
  match.start();

  const std::time_t before = std::time(nullptr);
  ostrevan::writeResultFile(&match.view(me), true, file);
  ostrevan::writeResultFile(&match.view(me), false, file);
  const std::time_t after = std::time(nullptr);

  const std::vector<std::string> lines = linesOf(file);
  ASSERT_EQ(lines.size(), 12u);
  std::time_t shown[2] = {};
  for (int block = 0; block < 2; ++block)
  {
    const std::vector<std::string> got(lines.begin() + 6 * block, lines.begin() + 6 * block + 6);
    shown[block] = secondShown(got[0], before, after);
    EXPECT_NE(shown[block], -1) << got[0];
    EXPECT_EQ(got[1], "");
    EXPECT_EQ(std::set<std::string>(got.begin() + 2, got.begin() + 4),
              (std::set<std::string>{"Player: me(Terran)", "Player: enemy(Zerg)"}));
    EXPECT_EQ(got[4], block == 0 ? "Wins? Yes" : "Wins? No");
    EXPECT_EQ(got[5], "");
  }
  EXPECT_LE(shown[0], shown[1]);
  match.end();
}

TEST(ResultFile, AFileThatCannotBeOpenedGetsNothing)
{
  TemporaryFolder folder;
  bwsim::TestMatch match(bwsim::Terrain(64, 64));
  const int me = match.addPlayer({"me", Races::Terran, -1, false, false});
  match.addPlayer({"enemy", Races::Zerg, -1, false, false});
  match.start();
  const std::string file = folder.file("missing/result.txt");
  ostrevan::writeResultFile(&match.view(me), true, file);
  EXPECT_FALSE(std::filesystem::exists(file));
  match.end();
}
} // namespace
