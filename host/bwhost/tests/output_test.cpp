// Whether an output path can be written, told before the match from the path alone.
#include "OutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace bwhost;

namespace
{
namespace fs = std::filesystem;

struct OutputPaths : testing::Test
{
  fs::path root = fs::path(testing::TempDir()) / ("bwhost_outputs_" + std::to_string(getpid()));
  void SetUp() override
  {
    fs::remove_all(root);
    fs::create_directories(root / "folder");
    std::ofstream(root / "file") << "x";
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("file", root / "link");
  }
  void TearDown() override { fs::remove_all(root); }
  std::string at(const std::string& name) const { return (root / name).string(); }
};

TEST_F(OutputPaths, TheProblemIsTheOneTheWriteWouldMeet)
{
  const std::string tooLong(300, 'n');  // past the 255 bytes of a name
  struct Case
  {
    std::string path;
    std::string problem;
    bool resolved;  // its links resolve to a place
  };
  const Case cases[] = {
      {at("new.json"), "", true},
      {at("file"), "", true},
      {at("link"), "", true},
      {"/dev/null", "", true},
      {at("folder"), "Is a directory", false},
      {at("folder") + "/", "Is a directory", false},
      {at("new") + "/", "Is a directory", false},
      {at("file/x"), "Not a directory", false},
      {at("missing/x.json"), "No such file or directory", true},
      {at(tooLong), "File name too long", false},
      {at("folder/" + tooLong + "/x"), "File name too long", false},
      {at("loop"), "Too many levels of symbolic links", false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(outputProblem(c.path), c.problem) << c.path.substr(0, 120);
    EXPECT_EQ(!outputPath(c.path).empty(), c.resolved) << c.path.substr(0, 120);
  }
  EXPECT_EQ(outputPath(at("link")), at("file"));
  EXPECT_FALSE(outputKey(at(tooLong)).known());
  EXPECT_TRUE(outputKey(at("new.json")).known());
}
}  // namespace
