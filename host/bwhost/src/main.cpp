// bwhost: plays one match. Exit codes: 0 the match ran to its end (whatever the result),
// 2 bad arguments or unreadable files, 1 an internal failure.
#include "GameFolders.h"
#include "MatchSetup.h"
#include "Options.h"
#include "OutputFile.h"
#include "Referee.h"
#include "ResultWriter.h"
#include "Snapshot.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
  using namespace bwhost;
  Options options;
  try
  {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.help)
    {
      checkTeams(options);
      checkMemoryLimit(options.memoryLimitMb);
    }
  }
  catch (const UsageError& e)
  {
    std::fprintf(stderr, "bwhost: %s\n%s", e.what(), usageText());
    return 2;
  }
  if (options.help)
  {
    std::fputs(usageText(), stdout);
    return 0;
  }
  // From here a fault is in a file or a folder, not in the command line: no usage text.
  try
  {
    MatchConfig config = prepareMatch(options, BWHOST_DEFAULT_MAP);
    const std::string dataDir = config.options.dataDir.empty() ? BWHOST_DATA_DIR : config.options.dataDir;
    checkOutputsApart(config, dataDir);
    MatchResult result = playMatch(config, dataDir);
    if (!config.options.quiet)
      std::fputs(resultSummary(result).c_str(), stdout);
    std::fflush(stdout);
    for (const std::string& note : snapshotsNotTaken(config.options.snapshots, result.frames))
      std::fprintf(stderr, "bwhost: %s\n", note.c_str());
    if (!config.options.json.empty())
    {
      std::string error = writeOutput(config.options.json, resultJson(result));
      if (!error.empty())
        result.writeErrors.push_back(error);
    }
    for (const std::string& error : result.writeErrors)
      std::fprintf(stderr, "bwhost: %s\n", error.c_str());
    return result.writeErrors.empty() ? 0 : 2;
  }
  catch (const UsageError& e)
  {
    std::fprintf(stderr, "bwhost: %s\n", e.what());
    return 2;
  }
  catch (const Interrupted& e)
  {
    // Cleaned up; now end as the signal ends a process.
    std::fprintf(stderr, "bwhost: %s\n", e.what());
    std::fflush(nullptr);
    std::signal(e.signal, SIG_DFL);
    std::raise(e.signal);
    return 128 + e.signal;
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "bwhost: internal failure: %s\n", e.what());
    return 1;
  }
}
