// The module's economy in simulated matches on a shipped map: the build order for the
// enemy's race is walked from the first frame, Drones mine, larvae and Drones become what the
// steps ask for, and supply is planned ahead.
#include "FreshProcess.h"
#include "module/Global.h"
#include "module/TestAI.h"
#include "records/BuildingInfo.h"
#include "steps/BuildOrderStep.h"
#include "steps/BuildOrders.h"
#include "util/Log.h"

#include "MapMatch.h"
#include "WorkerCounts.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// What the module set going, in order: larva morphs by their egg's type, Drones turned
// buildings, building morphs (Lair).
class Production
{
public:
  void Observe(Player* self)
  {
    for (Unit* unit : self->getUnits())
    {
      const UnitType type = unit->getType();
      UnitType started = UnitTypes::None;
      if (type == UnitTypes::Zerg_Egg)
        started = unit->getBuildType();
      else if (type.isBuilding() && !unit->isCompleted())
        started = type;
      else if (type.isBuilding() && unit->isMorphing())
        started = unit->getBuildType();
      if (started == UnitTypes::None)
        continue;
      UnitType& known = Seen[unit->getID()];
      if (known == started)
        continue;
      known = started;
      Started.push_back(started);
    }
  }

  // The started types without the Overlords that supply planning puts in front.
  std::vector<UnitType> WithoutOverlords() const
  {
    std::vector<UnitType> result;
    for (const UnitType& type : Started)
      if (type != UnitTypes::Zerg_Overlord)
        result.push_back(type);
    return result;
  }

  std::map<int, UnitType> Seen;
  std::vector<UnitType> Started;
};

// The rows of the installed table that the walk has used up, in the order it used them; rows
// that leave the build order in the same frame are taken in table order, as the walk goes.
class RowsUsed
{
public:
  explicit RowsUsed(const StepList& table) : Rows(table.begin(), table.end()), Gone(Rows.size(), false)
  {
    for (const StepPtr& row : Rows)
    {
      const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(row.get());
      Counts.push_back(unit != nullptr && unit->Item.Kind == EItemType::Unit ? unit->Count : 0);
      FollowUpCounts.emplace_back();
      if (unit != nullptr)
        for (const StepPtr& next : unit->FollowUps)
          if (const BuildOrderStep* nested = dynamic_cast<const BuildOrderStep*>(next.get()))
            if (nested->Item.Kind == EItemType::Unit && nested->Count > 0)
              FollowUpCounts.back()[nested->Item.UnitType] += nested->Count;
    }
  }

  // Per unit type, the units the rows used up by the frame asked for (Overlords aside).
  std::map<UnitType, int> Asked(int byFrame) const
  {
    std::map<UnitType, int> asked;
    for (std::size_t k = 0; k < Used.size(); ++k)
      if (Frames[k] <= byFrame)
        AddCount(asked, Used[k]);
    return asked;
  }

  // The most the walk can have asked for: the used rows, the rows it is at (up to the first
  // one that blocks it), and the follow-ups all of them queue.
  std::map<UnitType, int> MostAsked() const
  {
    std::map<UnitType, int> asked;
    bool blocked = false;
    for (std::size_t i = 0; i < Rows.size(); ++i)
    {
      if (!Gone[i] && blocked)
        continue;
      AddCount(asked, i);
      for (const auto& entry : FollowUpCounts[i])
        asked[entry.first] += entry.second;
      blocked = blocked || (!Gone[i] && Blocks(i));
    }
    return asked;
  }

  void AddCount(std::map<UnitType, int>& asked, std::size_t row) const
  {
    const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(Rows[row].get());
    if (Counts[row] > 0 && unit->Item.UnitType != UnitTypes::Zerg_Overlord)
      asked[unit->Item.UnitType] += Counts[row];
  }

  // Whether the walk stops at the row while it cannot be done: rows of low priority are
  // passed over, so the rows behind them may be used first.
  bool Blocks(std::size_t row) const { return Rows[row]->GetPriority().Value > EStepPriority::Low; }

  // Every used row came after all the rows before it that block the walk.
  std::string OutOfOrder() const
  {
    std::string text;
    for (std::size_t k = 0; k < Used.size(); ++k)
      for (std::size_t i = 0; i < Used[k]; ++i)
        if (Blocks(i) && std::find(Used.begin(), Used.begin() + k, i) == Used.begin() + k)
          text += "row " + std::to_string(Used[k] + 1) + " before row " + std::to_string(i + 1) + "; ";
    return text;
  }

  void Observe(const StepList& order, int frame)
  {
    std::set<const CustomStep*> present;
    for (const StepPtr& step : order)
      present.insert(step.get());
    for (std::size_t i = 0; i < Rows.size(); ++i)
      if (!Gone[i] && present.count(Rows[i].get()) == 0)
      {
        Gone[i] = true;
        Used.push_back(i);
        Frames.push_back(frame);
      }
  }

  // The first row still in the build order (the table's size when none is).
  std::size_t Next() const
  {
    std::size_t i = 0;
    while (i < Rows.size() && Gone[i])
      ++i;
    return i;
  }

  std::string Text() const
  {
    std::string text;
    for (std::size_t i : Used)
      text += std::to_string(i + 1) + " ";
    return text;
  }

  std::vector<StepPtr> Rows;
  std::vector<bool> Gone;
  std::vector<std::size_t> Used; // row indexes, from 0
  std::vector<int> Frames;       // the frame each row was used up in
  std::vector<int> Counts;       // unit rows' counts at the start
  std::vector<std::map<UnitType, int>> FollowUpCounts; // units each row's follow-ups ask for
};

std::string Names(const std::vector<UnitType>& types)
{
  std::string text;
  for (const UnitType& type : types)
    text += type.getName() + ", ";
  return text;
}

class EconomyMatch : public ::testing::TestWithParam<Race>
{
protected:
  EconomyMatch() : Match(bwsim::Terrain::load(std::string(TARNWHEEL_MAPS_DIR) + "/Crossing.map"))
  {
    Me = Match.addPlayer({"me", Races::Zerg});
    Match.addPlayer({"enemy", GetParam(), 1});
    // An ally of the enemy with nothing at all, never beaten: the match goes on when the
    // module's scouts and army have razed the idle enemy's base.
    Match.addPlayer({"enemy's ally", GetParam(), 1, false, false});
    PlayTestAI(Match, Me, Module);
  }

  ~EconomyMatch() override { Match.end(); }

  Player* Self() { return Match.view(Me).self(); }

  // Steps frames, watching production and that supply never stays capped unplanned.
  void Run(int frames)
  {
    for (int i = 0; i < frames; ++i)
    {
      Match.step();
      Made.Observe(Self());
      if (Walk)
        Walk->Observe(TheGlobal->BuildOrder, Match.world().frame());
      const bool capped = Self()->supplyUsed() >= Self()->supplyTotal() && Self()->supplyTotal() < 400;
      const bool planned = TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord] > 0 ||
                           QueuedCount(UnitTypes::Zerg_Overlord) > 0;
      CappedFrames = capped && !planned ? CappedFrames + 1 : 0;
      LongestCapped = std::max(LongestCapped, CappedFrames);
      for (const bwsim::DrawRecord& draw : Match.view(Me).drawings())
      {
        const bool site = draw.shape == bwsim::DrawRecord::Circle && draw.ctype == CoordinateType::Map &&
                          draw.coords[2] == 5 && draw.color == Colors::Blue.getID() && !draw.solid;
        if (site)
          Circles.insert(std::make_pair(draw.coords[0], draw.coords[1]));
        else
          ++OtherDrawings;
      }
    }
  }

  std::unique_ptr<TestAI> Module;
  bwsim::TestMatch Match;
  int Me = 0;
  Production Made;
  std::unique_ptr<RowsUsed> Walk;
  int CappedFrames = 0;
  int LongestCapped = 0;
  std::set<std::pair<int, int>> Circles; // centres of the small blue site circles drawn
  int OtherDrawings = 0;
};

// The opening against Terran: five Drones, the table's Overlord, three Drones; meanwhile the
// Drones mine and supply never stays capped unplanned. (Later rows need more frames than the
// simulation's path search allows a test today.)
TEST_P(EconomyMatch, WalksTheOpeningDronesMineSupplyIsPlanned)
{
  tarnwheel_fresh::InFreshProcess([&] {
    Match.start();
    ASSERT_NE(TheGlobal, nullptr);
    Run(2300);

    const std::vector<UnitType> made = Made.WithoutOverlords();
    ASSERT_GE(made.size(), 8u) << Names(Made.Started);
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(made[i], UnitTypes::Zerg_Drone) << i << ": " << Names(Made.Started);
    ASSERT_GE(Made.Started.size(), 6u);
    EXPECT_EQ(Made.Started[5], UnitTypes::Zerg_Overlord) << Names(Made.Started);
    EXPECT_EQ(std::count(Made.Started.begin(), Made.Started.end(), UnitTypes::Zerg_Overlord), 1);

    EXPECT_GT(Self()->gatheredMinerals(), 500);
    EXPECT_GE(TheGlobal->Economy.MineralWorkers, 8);
    EXPECT_EQ(TheGlobal->Economy.GasWorkers, 0);
    EXPECT_LT(LongestCapped, 2);
    // The walk has reached the expansion Hatchery row or, its Drone sent, the Spawning Pool row;
    // only planned Overlords stand before it.
    const BuildOrderStep* first = nullptr;
    for (const StepPtr& step : TheGlobal->BuildOrder)
    {
      first = dynamic_cast<const BuildOrderStep*>(step.get());
      if (first == nullptr || first->Item.UnitType != UnitTypes::Zerg_Overlord)
        break;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Item.UnitType == UnitTypes::Zerg_Hatchery || first->Item.UnitType == UnitTypes::Zerg_Spawning_Pool)
        << first->Item.UnitType.getName();
  });
}

INSTANTIATE_TEST_SUITE_P(VersusTerran, EconomyMatch, ::testing::Values(Races::Terran),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });

// Against Zerg the ratio step is the first row: it is written in the first frame. The table's
// rows are shared and a match uses them up, so this runs in a process of its own.
class ZergOpening : public EconomyMatch
{
};

TEST_P(ZergOpening, RatioIsSetOnTheFirstFrame)
{
  tarnwheel_fresh::InFreshProcess([&] {
    Match.start();
    ASSERT_NE(TheGlobal, nullptr);
    EXPECT_DOUBLE_EQ(TheGlobal->Strategy.ResourceRatio, 2.0);
    EXPECT_EQ(TheGlobal->Strategy.GasLimit, -1);
    EXPECT_DOUBLE_EQ(TheGlobal->Strategy.Aggressivity, 1.0);
    // The Drone step of five follows and takes the larvae it can.
    const BuildOrderStep* first = dynamic_cast<const BuildOrderStep*>(FirstStep(TheGlobal->BuildOrder).get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Item.UnitType, UnitTypes::Zerg_Drone);
    EXPECT_EQ(first->Count, 4);
  });
}

INSTANTIATE_TEST_SUITE_P(VersusZerg, ZergOpening, ::testing::Values(Races::Zerg),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });

int CompletedOwn(Player* self, UnitType type)
{
  int n = 0;
  for (Unit* unit : self->getUnits())
    n += unit->getType() == type && unit->isCompleted() ? 1 : 0;
  return n;
}

class TableWalk : public EconomyMatch
{
};

// Against an idle opponent the walk takes the race's rows in table order (rows of low priority
// it passes over may be used after the ones behind them) past the first Creep Colony row
// (against Zerg, whose table has none, as far as the frames reach); larvae and Drones become
// what the rows ask for, Drones mine, the Extractor gets gas workers as the gas limit allows,
// and supply never stays capped unplanned.
TEST_P(TableWalk, RunsTheRaceTableInOrderPastTheFirstCreepColony)
{
  tarnwheel_fresh::InFreshProcess([&] {
    Walk.reset(new RowsUsed(SelectBuildOrder(GetParam()))); // the counts before the first walk
    const std::size_t logStart = LogText().size();
    Match.start();
    ASSERT_NE(TheGlobal, nullptr);
    Walk->Observe(TheGlobal->BuildOrder, 0);
    const std::size_t none = Walk->Rows.size();
    std::size_t stop = none, extractor = none;
    for (std::size_t i = 0; i < Walk->Rows.size(); ++i)
    {
      const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(Walk->Rows[i].get());
      const UnitType type = unit != nullptr ? unit->Item.UnitType : UnitTypes::None;
      if (type == UnitTypes::Zerg_Creep_Colony && stop == none)
        stop = i;
      if (type == UnitTypes::Zerg_Extractor && extractor == none)
        extractor = i;
    }
    ASSERT_LT(extractor, none);
    const int limit = 9000;
    const int settle = 400; // what the walk sent on its way gets started
    int gasLimitFrame = -1, aggressivityFrame = -1, gasReachedFrame = -1;
    // Until the walk is past its first Creep Colony row and gas flows.
    for (int frame = 1; frame <= limit && (Walk->Next() <= stop || Self()->gatheredGas() == 0); ++frame)
    {
      Run(1);
      const int now = Match.world().frame();
      if (gasLimitFrame < 0 && TheGlobal->Strategy.GasLimit != -1)
        gasLimitFrame = now;
      if (aggressivityFrame < 0 && TheGlobal->Strategy.Aggressivity != 1.0)
        aggressivityFrame = now;
      if (gasReachedFrame < 0 && TheGlobal->Strategy.GasLimit >= 0 && Self()->gatheredGas() >= TheGlobal->Strategy.GasLimit)
        gasReachedFrame = now;
    }
    const int reached = Match.world().frame();
    Run(settle);
    const int end = Match.world().frame();

    EXPECT_EQ(Walk->OutOfOrder(), "") << Walk->Text();
    // Rows that block the walk and were reached were all used, in table order.
    for (std::size_t i = 0; i < Walk->Next(); ++i)
      EXPECT_TRUE(Walk->Gone[i] || !Walk->Blocks(i)) << "row " << i + 1 << ": " << Walk->Text();
    // The walk sent the Extractor's Drone, gas flows, and the walk got past the first Creep
    // Colony (against Terran, past the Lair as well).
    EXPECT_GT(Walk->Next(), extractor) << "by frame " << reached << ": " << Walk->Text();
    ASSERT_GT(CompletedOwn(Self(), UnitTypes::Zerg_Extractor), 0) << "by frame " << reached;
    EXPECT_GT(Self()->gatheredGas(), 0);
    if (stop < none)
    {
      EXPECT_GT(Walk->Next(), stop) << "by frame " << reached << ": " << Walk->Text();
    }
    if (GetParam() == Races::Terran)
    {
      int lairs = 0;
      for (Unit* unit : Self()->getUnits())
        lairs += unit->getType() == UnitTypes::Zerg_Lair || unit->getBuildType() == UnitTypes::Zerg_Lair ? 1 : 0;
      EXPECT_EQ(lairs, 1);
    }

    // What the rows asked for was started: all of it by the settling frames, nothing beyond.
    std::map<UnitType, int> started;
    for (const UnitType& type : Made.WithoutOverlords())
      started[type] += 1;
    const std::map<UnitType, int> settled = Walk->Asked(end - settle);
    const std::map<UnitType, int> most = Walk->MostAsked();
    // No bound where a row asks for units without end, or for Zerglings, which the strategy
    // keeps coming once the Spawning Pool stands.
    std::set<UnitType> unbounded = {UnitTypes::Zerg_Zergling};
    for (std::size_t i = 0; i < Walk->Rows.size(); ++i)
      if (const BuildOrderStep* unit = dynamic_cast<const BuildOrderStep*>(Walk->Rows[i].get()))
        if (Walk->Counts[i] < 0)
          unbounded.insert(unit->Item.UnitType);
    for (const auto& entry : started)
    {
      const UnitType type = entry.first;
      const auto bound = most.find(type);
      if (unbounded.count(type) == 0)
      {
        EXPECT_LE(entry.second, bound == most.end() ? 0 : bound->second) << type.getName() << " beyond what was asked";
      }
    }
    for (const auto& entry : settled)
    {
      const UnitType type = entry.first;
      // A Drone sent far off, or to a geyser, may still be on its way.
      if (type.isBuilding() && type != UnitTypes::Zerg_Spawning_Pool)
        continue;
      EXPECT_GE(started[type], entry.second) << type.getName();
    }
    if (stop < none)
    {
      EXPECT_GE(started[UnitTypes::Zerg_Creep_Colony], 1);
    }

    // Every site a Drone was sent to had its blue circle; nothing else is drawn.
    const std::string log = LogText().substr(logStart);
    int sites = 0;
    for (std::size_t at = log.find("Assigned OrderBuild for "); at != std::string::npos;
         at = log.find("Assigned OrderBuild for ", at + 1))
    {
      int x = 0, y = 0;
      const std::size_t open = log.find(" at (", at);
      ASSERT_EQ(std::sscanf(log.c_str() + open, " at (%d,%d)", &x, &y), 2) << log.substr(at, 80);
      EXPECT_EQ(Circles.count(std::make_pair(x * 32 + 16, y * 32 + 16)), 1u) << log.substr(at, 80);
      ++sites;
    }
    EXPECT_GE(sites, 3); // the Hatcheries, the Spawning Pool, the Extractor
    EXPECT_EQ(OtherDrawings, 0);

    EXPECT_GE(TheGlobal->Economy.MineralWorkers, 8);
    EXPECT_GT(Self()->gatheredMinerals(), 1500);
    ExpectWorkerCountsMatchTheRecords();
    EXPECT_LT(LongestCapped, 2);

    // Gas workers as the limit allows once an Extractor stands: without a limit they stay;
    // with one they leave once it is gathered, a trip or so beyond it at most.
    if (TheGlobal->Strategy.GasLimit < 0)
    {
      EXPECT_GE(TheGlobal->Economy.GasWorkers, 1);
    }
    else
    {
      ASSERT_GE(gasReachedFrame, 0) << "gas limit " << TheGlobal->Strategy.GasLimit;
      ASSERT_GT(end - gasReachedFrame, 300);
      EXPECT_EQ(TheGlobal->Economy.GasWorkers, 0);
      EXPECT_LE(Self()->gatheredGas(), TheGlobal->Strategy.GasLimit + 24);
    }
    EXPECT_LE(TheGlobal->Economy.GasWorkers, 3 * CompletedOwn(Self(), UnitTypes::Zerg_Extractor));

    // Against Zerg the gas limit is set in the frame the Extractor row sends its Drone, the
    // aggressivity when the walk reaches its row.
    if (GetParam() == Races::Zerg)
    {
      ASSERT_GE(Walk->Used.size(), 14u) << Walk->Text();
      EXPECT_EQ(TheGlobal->Strategy.GasLimit, 200);
      EXPECT_EQ(gasLimitFrame, Walk->Frames[5]);
      EXPECT_EQ(Walk->Frames[6], Walk->Frames[5]);
      EXPECT_DOUBLE_EQ(TheGlobal->Strategy.Aggressivity, 1.3);
      EXPECT_EQ(aggressivityFrame, Walk->Frames[13]);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(EveryRace, TableWalk, ::testing::Values(Races::Terran, Races::Protoss, Races::Zerg),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });

} // namespace
