// Writes the analysis results of every shipped map into the folder the recorded-results test
// reads: build/bin/bwta_record_results [FOLDER].
#include "AnalysisDump.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
  const std::string folder = argc > 1 ? argv[1] : BW_BWTA_RESULTS_DIR;
  for (const std::string& file : bwta_test::shippedMaps())
  {
    const std::string path = folder + "/" + std::filesystem::path(file).stem().string() + ".txt";
    std::ofstream out(path);
    out << bwta_test::analysisDump(file);
    if (!out)
    {
      std::cerr << "cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  return 0;
}
