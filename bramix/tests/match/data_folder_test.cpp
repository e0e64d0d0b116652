// The module's own files through bwhost --data-dir: a folder of the test's own in place of the
// shipped bwapi-data/, and the example build order of bwapi-data/README.md played as it stands
// and as the page's paragraph on held-back buildings changes it.
#include "Bwhost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace bramix_data_folder_test
{
namespace fs = std::filesystem;

// A data folder holding only the build-order file `name` with `text`: with no settings file,
// reading that file is what lets the module play.
fs::path dataFolderWith(const std::string& tag, const std::string& name, const std::string& text)
{
  const fs::path data = fs::path(testing::TempDir()) / ("bramix_data_" + std::to_string(getpid()) + "_" + tag);
  fs::remove_all(data);
  fs::create_directories(data / "AI/bramix_2_26/build_orders");
  fs::create_directories(data / "BWTA");
  std::ofstream(data / "AI/bramix_2_26/build_orders" / name) << text;
  return data;
}

// The own player's (the first) entry of a JSON table of counts by unit type name: -1 when missing.
int tableValue(const std::string& json, const std::string& table, const std::string& type)
{
  const std::size_t start = json.find("\"" + table + "\": {");
  const std::size_t end = json.find('}', start);
  const std::size_t at = json.find("\"" + type + "\": ", start);
  return start == std::string::npos || at == std::string::npos || at > end
             ? -1
             : std::stoi(json.substr(at + type.size() + 4));
}

Outcome playAgainstIdleZerg(const fs::path& data, int frames, const std::string& tag)
{
  return bwhost({"--player", std::string("terran:") + BRAMIX_MODULE, "--player", "zerg:idle", "--frames",
                 std::to_string(frames), "--data-dir", data.string(), "--time-limits", "3600000:10000000"},
                tag);
}

TEST(BramixDataFolder, AMatchPlaysTheBuildOrderFileOfTheFolderGiven)
{
  const fs::path data =
      dataFolderWith("custom", "tvz_bay.txt", "build 5 Terran_SCV\nbuild 1 Terran_Engineering_Bay\n");
  const Outcome outcome = playAgainstIdleZerg(data, 2500, "custom_folder");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.json.find("Note: using custom Build Order from file"), std::string::npos) << outcome.json;
  EXPECT_NE(outcome.json.find("Build Order: bwapi-data/AI/bramix_2_26/build_orders/tvz_bay.txt"), std::string::npos);
  EXPECT_EQ(outcome.json.find("ERROR"), std::string::npos) << outcome.json;
#if !defined(__SANITIZE_ADDRESS__)
  // Without a file's request the module builds no Engineering Bay before frame 5000.
  EXPECT_GE(tableValue(outcome.json, "first_completed", "Terran Engineering Bay"), 0) << outcome.json;
  EXPECT_GE(tableValue(outcome.json, "completed", "Terran SCV"), 5) << outcome.json;
#endif
  fs::remove_all(data);
}

#if !defined(__SANITIZE_ADDRESS__)
// The fenced block under the heading, from the page as it stands; empty when there is none.
std::string fencedBlockUnder(const std::string& page, const std::string& heading)
{
  std::istringstream in(page);
  std::string line, block;
  bool underHeading = false, inBlock = false;
  while (std::getline(in, line))
  {
    if (inBlock)
    {
      if (line.rfind("```", 0) == 0)
        return block;
      block += line + "\n";
    }
    else if (line == heading)
      underHeading = true;
    else if (underHeading && line.rfind("```", 0) == 0)
      inBlock = true;
    else if (underHeading && line.rfind("#", 0) == 0)
      return "";
  }
  return "";
}

std::string readme()
{
  std::ifstream file(BRAMIX_README);
  std::ostringstream page;
  page << file.rdbuf();
  return page.str();
}

TEST(BramixDataFolder, TheReadmesExampleBuildOrderTrainsScvsAndCompletesAFactory)
{
  const std::string example = fencedBlockUnder(readme(), "### An example build order");
  ASSERT_FALSE(example.empty()) << BRAMIX_README << " has no fenced block under \"### An example build order\"";
  const fs::path data = dataFolderWith("example", "tvz_two_factories.txt", example);
  const Outcome outcome = playAgainstIdleZerg(data, 6000, "readme_example");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.json.find("Note: using custom Build Order from file"), std::string::npos) << outcome.json;
  EXPECT_EQ(outcome.json.find("ERROR"), std::string::npos) << outcome.json;
  EXPECT_GT(tableValue(outcome.json, "completed", "Terran SCV"), 4) << outcome.json;
  EXPECT_GE(tableValue(outcome.json, "first_completed", "Terran Factory"), 0) << outcome.json;
  fs::remove_all(data);
}

// The example of the held-back buildings as the page gives it: the example build order with the
// lines that the paragraph "Some buildings wait" names ("`NEW` for its `OLD`") in place of its own.
// Its third Factory waits for the money and is built all the same: the line is not lost.
TEST(BramixDataFolder, TheReadmesHeldBackThirdFactoryIsBuiltOnceAThresholdHolds)
{
  const std::string page = readme();
  std::string example = fencedBlockUnder(page, "### An example build order");
  ASSERT_FALSE(example.empty()) << BRAMIX_README << " has no fenced block under \"### An example build order\"";
  const std::size_t start = page.find("**Some buildings wait");
  ASSERT_NE(start, std::string::npos) << BRAMIX_README << " has no paragraph \"Some buildings wait\"";
  std::string paragraph = page.substr(start, page.find("\n\n", start) - start);
  std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
  const std::regex swap("`([^`]+)` for its `([^`]+)`");
  int swapped = 0;
  for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), swap); it != std::sregex_iterator(); ++it)
  {
    const std::string line = (*it)[2].str() + "\n";
    const std::size_t at = example.find(line);
    ASSERT_NE(at, std::string::npos) << "the example has no line " << (*it)[2] << ":\n" << example;
    example.replace(at, line.size(), (*it)[1].str() + "\n");
    ++swapped;
  }
  ASSERT_NE(example.find("build 3 Terran_Factory\n"), std::string::npos)
      << swapped << " lines swapped; the example asks for no third Factory:\n" << example;
  const fs::path data = dataFolderWith("held_back", "tvz_three_factories.txt", example);
  const Outcome outcome = playAgainstIdleZerg(data, 9000, "readme_held_back");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_EQ(outcome.json.find("ERROR"), std::string::npos) << outcome.json;
  EXPECT_EQ(tableValue(outcome.json, "completed", "Terran Factory"), 3) << outcome.json;
  fs::remove_all(data);
}
#endif
}  // namespace bramix_data_folder_test
