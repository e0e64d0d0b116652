#pragma once
// A bwhost match run from a test: its exit code, its console output and its JSON result.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome
{
  int code = -1;
  std::string output;
  std::string json;
};

inline std::string quote(const std::string& text)
{
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline Outcome bwhost(const std::vector<std::string>& arguments, const std::string& tag)
{
  const std::string json = testing::TempDir() + "bramix_" + std::to_string(getpid()) + "_" + tag + ".json";
  std::remove(json.c_str());
  std::string command = quote(BWHOST_BIN);
  for (const std::string& argument : arguments)
    command += " " + quote(argument);
  // The tests' own game data, unless the test brings its own: what a user keeps in the shipped
  // bwapi-data/ changes no test.
  if (std::find(arguments.begin(), arguments.end(), "--data-dir") == arguments.end())
    command += " --data-dir " + quote(BRAMIX_TEST_DATA);
  // No match here may be lost on time, however busy the machine is.
  if (std::find(arguments.begin(), arguments.end(), "--time-limits") == arguments.end())
    command += " --time-limits 3600000:10000000";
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

// A shipped map and the race of the idle opponent on it, as a test parameter named "MAP_RACE".
struct MapAndRace
{
  const char* map;
  const char* race;
};

inline void PrintTo(const MapAndRace& match, std::ostream* out) { *out << match.map << " against " << match.race; }

inline std::string nameOf(const testing::TestParamInfo<MapAndRace>& param)
{
  return std::string(param.param.map) + "_" + param.param.race;
}
