#pragma once
// The economy's worker counters against the resource records they are kept with.
#include "module/Global.h"
#include "records/Info.h"

#include <gtest/gtest.h>

#include <cstddef>

// Every worker the economy counts stands in the record of the resource it is counted on.
inline void ExpectWorkerCountsMatchTheRecords()
{
  std::size_t gas = 0, minerals = 0;
  for (const auto& entry : TheGlobal->Infos)
  {
    if (const GasInfo* geyser = dynamic_cast<const GasInfo*>(entry.second))
      gas += geyser->Workers.size();
    else if (const MineralInfo* field = dynamic_cast<const MineralInfo*>(entry.second))
      minerals += field->Workers.size();
  }
  EXPECT_EQ(static_cast<std::size_t>(TheGlobal->Economy.GasWorkers), gas);
  EXPECT_EQ(static_cast<std::size_t>(TheGlobal->Economy.MineralWorkers), minerals);
  EXPECT_EQ(TheGlobal->Economy.GasInTransit, 8 * TheGlobal->Economy.GasWorkers);
}
