// The module library in whole matches through bwhost, read back through the JSON result.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Outcome
{
  int code = -1;
  std::string output;
  std::string json;
};

std::string quote(const std::string& text)
{
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Outcome bwhost(const std::vector<std::string>& arguments, const std::string& tag)
{
  const std::string json = testing::TempDir() + "bramix_" + std::to_string(getpid()) + "_" + tag + ".json";
  std::remove(json.c_str());
  std::string command = quote(BWHOST_BIN);
  for (const std::string& argument : arguments)
    command += " " + quote(argument);
  command += " --quiet --json " + quote(json) + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream file(json);
  std::ostringstream text;
  text << file.rdbuf();
  outcome.json = text.str();
  std::remove(json.c_str());
  return outcome;
}

// The "text" values of the JSON result's chat lines, in order.
std::vector<std::string> chatTexts(const std::string& json)
{
  std::vector<std::string> texts;
  const std::size_t chat = json.find("\"chat\": [");
  const std::size_t end = json.find("\"screen\":", chat);
  const std::string key = "\"text\": \"";
  for (std::size_t at = json.find(key, chat); at != std::string::npos && at < end; at = json.find(key, at))
  {
    at += key.size();
    texts.push_back(json.substr(at, json.find('"', at) - at));
  }
  return texts;
}

TEST(BramixMatch, AsTerranAgainstAnIdleOpponentItPlaysWithTheGreetingAndNoErrorLine)
{
  const Outcome outcome = bwhost(
      {"--player", std::string("terran:") + BRAMIX_MODULE, "--player", "zerg:idle", "--frames", "5000"}, "terran");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_NE(outcome.json.find("\"frames\": 5000"), std::string::npos);
  EXPECT_NE(outcome.json.find("\"end\": \"frame-limit\""), std::string::npos);
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  EXPECT_EQ(chatTexts(outcome.json), std::vector<std::string>{"gl & hf by bramix bot ver 2.26"});
}

TEST(BramixMatch, AsZergItSendsTheTwoLinesAndNothingMore)
{
  const Outcome outcome =
      bwhost({"--player", std::string("zerg:") + BRAMIX_MODULE, "--player", "terran:idle", "--frames", "2000"}, "zerg");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  EXPECT_EQ(outcome.json.find("\"crashed\": true"), std::string::npos);
  EXPECT_EQ(chatTexts(outcome.json),
            (std::vector<std::string>{"gl & hf by bramix bot ver 2.26",
                                      "ERROR: the AI currently only supports the Terran race!"}));
}
}  // namespace
