// The module in a simulated match on Crossing, made in process as newAIModule makes it, against
// an idle opponent whose attackers the test places below the main's ramp and sends into the main:
// the defense raises its alarm, takes the army and spare workers and fights them off.
#include "ModuleMatch.h"

#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
struct Raid
{
  const char* name;
  Race race;
  UnitType type;
  int count;
  int frame;
  int lastFrame;  // the match's end at the latest
  // The test gives the module workers and Marines at the start, which the alarm must take.
  // Against Terran they strike the idle enemy before a late raid, so a late one meets only what
  // the module built, whose army may stop it short of the main before any alarm.
  bool homeGuard;
};

void PrintTo(const Raid& raid, std::ostream* out)
{
  *out << raid.name;
}

class BramixDefenseMatch : public ::testing::TestWithParam<Raid>, public ModuleMatch
{
protected:
  BramixDefenseMatch() : ModuleMatch("bramix_defense", GetParam().race) {}
};

TEST_P(BramixDefenseMatch, TheAttackersDieAtHomeAndTheCommandCenterStands)
{
  const Raid raid = GetParam();
  ASSERT_NE(Main, nullptr);
  ASSERT_TRUE(Main->enabled);
  Unit* depot = nullptr;
  for (Unit* unit : Match.view(Me).self()->getUnits())
    if (unit->getType().isResourceDepot())
      depot = unit;
  ASSERT_NE(depot, nullptr);
  // The army at home, and workers enough to spare some.
  const Position base = depot->getPosition();
  for (int i = 0; i < 8 && raid.homeGuard; ++i)
    Match.place(Me, UnitTypes::Terran_SCV, base.x() - 96 + 24 * i, base.y() + 80);
  for (int i = 0; i < 6 && raid.homeGuard; ++i)
    Match.place(Me, UnitTypes::Terran_Marine, base.x() - 60 + 24 * i, base.y() + 140);
  Match.step(raid.frame - Broodwar->getFrameCount());

  // Below the ramp, sent to the main.
  const Position home = playerProfileExt->getHomePosition();
  std::vector<int> attackers;
  for (int i = 0; i < raid.count; ++i)
    attackers.push_back(Match.place(Foe, raid.type, 520 + 24 * (i % 3), 900 + 24 * (i / 3)));
  Match.step(1);
  for (int id : attackers)
    Match.command(Foe, UnitCommand::attack(Match.unit(Foe, id), home));

  bool defended = false, workersHeld = false, workersFought = false, armyEngaged = false;
  auto alive = [&] {
    int count = 0;
    for (int id : attackers)
      count += Match.world().unit(id).hp256 > 0 && Match.unit(Foe, id) != nullptr && Match.unit(Foe, id)->exists();
    return count;
  };
  int frame = Broodwar->getFrameCount();
  for (; frame < raid.lastFrame && alive() > 0; ++frame)
  {
    Match.step(1);
    defended = defended || defenseManager->attackedPosition == home;
    for (const auto& [unit, state] : defenseManager->ownedUnits)
      if (unit->getType().isWorker())
      {
        workersHeld = true;
        workersFought = workersFought || unit->getOrder() == Orders::AttackUnit;
      }
      else
        armyEngaged = armyEngaged || state == 2;
  }
  if (raid.homeGuard)
  {
    EXPECT_TRUE(defended);
    EXPECT_TRUE(workersHeld);
    EXPECT_TRUE(workersFought);
    EXPECT_TRUE(armyEngaged);
  }
  EXPECT_EQ(alive(), 0) << raid.name << " still standing at frame " << frame;
  EXPECT_TRUE(depot->exists());
  // The alarm over, the workers are given up to the economy (whose manager outbids a 0).
  Match.step(48);
  EXPECT_EQ(defenseManager->attackedPosition, Positions::None);
  for (Unit* worker : ownWorkers)
    for (const auto& [bidder, bid] : Main->arbitrator->getAllBidders(worker))
    {
      if (bidder == defenseManager)
      {
        EXPECT_EQ(bid, 0.0);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Raids, BramixDefenseMatch,
                         ::testing::Values(Raid{"SixZerglings", Races::Zerg, UnitTypes::Zerg_Zergling, 6, 4000, 9000,
                                                true},
                                           Raid{"FourZealots", Races::Protoss, UnitTypes::Protoss_Zealot, 4, 6000,
                                                9000, true},
                                           Raid{"TwelveMarines", Races::Terran, UnitTypes::Terran_Marine, 12, 9000,
                                                12000, false}),
                         [](const ::testing::TestParamInfo<Raid>& raid) { return std::string(raid.param.name); });
}  // namespace
