// The analysis of every shipped map gives exactly the results recorded in results/. After a
// change meant to alter them, run build/bin/bwta_record_results and review the diff.
#include "AnalysisDump.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

class RecordedResults : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RecordedResults, AnalysisGivesTheRecordedResults)
{
  const std::string stem = std::filesystem::path(GetParam()).stem().string();
  std::ifstream in(std::string(BW_BWTA_RESULTS_DIR) + "/" + stem + ".txt");
  ASSERT_TRUE(in) << "no recorded results for " << stem;
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string now = bwta_test::analysisDump(GetParam());
  if (now == recorded)
    return;
  // Name the first line that differs; the whole text would drown it.
  std::istringstream a(recorded), b(now);
  std::string la, lb;
  int line = 1;
  while (std::getline(a, la) && std::getline(b, lb) && la == lb)
    ++line;
  ADD_FAILURE() << stem << ".txt line " << line << " differs:\n  recorded: " << la.substr(0, 300)
                << "\n  now:      " << lb.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Maps, RecordedResults, ::testing::ValuesIn(bwta_test::shippedMaps()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return bwta_test::testNameOf(param.param); });

} // namespace
