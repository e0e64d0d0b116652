// The module in a simulated match on Crossing, made in process as newAIModule makes it: a unit,
// two researches and two upgrades handed to its managers are made in the buildings the test
// gives, and the bids on those buildings follow the work.
#include "ModuleMatch.h"

#include "production/BuildOrderManager.h"
#include "production/ProductionManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class BramixProductionMatch : public ::testing::Test, public ModuleMatch
{
protected:
  BramixProductionMatch() : ModuleMatch("bramix_match", Races::Zerg) {}

  // A completed building on the first free site right of the start base, rows apart.
  Unit* Give(UnitType type, int row)
  {
    const TilePosition base = Match.view(Me).self()->getStartLocation();
    for (int dx = 6; dx < 30; ++dx)
    {
      const TilePosition at(base.x() + dx, base.y() - 6 + 4 * row);
      if (Broodwar->canBuildHere(nullptr, at, type))
      {
        const int id = Match.placeAtTile(Me, type, at.x(), at.y());
        Match.step(1);
        return Match.unit(Me, id);
      }
    }
    ADD_FAILURE() << "no site for " << type.getName();
    return nullptr;
  }

  double ProductionBid(Unit* unit, Arbitrator::Controller<Unit*, double>* bidder)
  {
    for (const auto& [controller, bid] : Main->arbitrator->getAllBidders(unit))
      if (controller == bidder)
        return bid;
    return 0;
  }

};

TEST_F(BramixProductionMatch, AUnitTwoResearchesAndTwoUpgradesAreMadeInTheBuildingsBidFor)
{
  ASSERT_NE(Main, nullptr);
  ASSERT_TRUE(Main->enabled);
  // The opening's rows aside, with the plan made of them: the test hands the work over itself.
  buildOrderManager->clearQueue();
  buildOrderManager->savedPlan.clear();
  Unit* barracks = Give(UnitTypes::Terran_Barracks, 0);
  Unit* academy = Give(UnitTypes::Terran_Academy, 1);
  Unit* bay = Give(UnitTypes::Terran_Engineering_Bay, 2);
  ASSERT_TRUE(barracks && academy && bay);
  Match.world().player(Me).minerals = 10000;
  Match.world().player(Me).gas = 10000;

  ProductionManager* production = Main->productionManager;
  TechManager* tech = Main->techManager;
  UpgradeManager* upgrades = Main->upgradeManager;
  ASSERT_TRUE(production->train(UnitTypes::Terran_Marine, false));
  tech->research(TechTypes::Stim_Packs);
  tech->research(TechTypes::Restoration);
  ASSERT_TRUE(upgrades->upgrade(UpgradeTypes::Terran_Infantry_Weapons));
  ASSERT_TRUE(upgrades->upgrade(UpgradeTypes::Terran_Infantry_Armor));

  Player* self = Match.view(Me).self();
  auto done = [&] {
    return self->completedUnitCount(UnitTypes::Terran_Marine) >= 1 && self->hasResearched(TechTypes::Stim_Packs) &&
           self->hasResearched(TechTypes::Restoration) &&
           self->getUpgradeLevel(UpgradeTypes::Terran_Infantry_Weapons) >= 1 &&
           self->getUpgradeLevel(UpgradeTypes::Terran_Infantry_Armor) >= 1;
  };
  // A building is won at 100; from the next frame on a held one waits at 50.
  int academyWaits = 0, bayWaits = 0, barracksHeld = 0;
  bool academyHeld = false, bayHeld = false;
  for (int frame = 0; frame < 12000 && !done(); ++frame)
  {
    Match.step(1);
    // Research and upgrade times shortened: the rules under test do not depend on them.
    for (Unit* building : {academy, bay})
    {
      bwsim::UnitState& state = Match.world().unit(building->getID());
      state.remainingResearchTime = std::min(state.remainingResearchTime, 40);
      state.remainingUpgradeTime = std::min(state.remainingUpgradeTime, 40);
    }
    if (self->completedUnitCount(UnitTypes::Terran_Marine) == 0 && production->getBuildType(barracks) != UnitTypes::None)
    {
      EXPECT_EQ(ProductionBid(barracks, production), 100) << frame;
      ++barracksHeld;
    }
    const bool academyWaiting = !tech->researchQueues[UnitTypes::Terran_Academy].empty();
    if (academyHeld && tech->researchers.count(academy) != 0 && academyWaiting)
    {
      EXPECT_EQ(ProductionBid(academy, tech), 50) << frame;
      ++academyWaits;
    }
    academyHeld = tech->researchers.count(academy) != 0;
    const bool bayWaiting = !upgrades->upgradeQueues[UnitTypes::Terran_Engineering_Bay].empty();
    if (bayHeld && upgrades->upgraders.count(bay) != 0 && bayWaiting)
    {
      EXPECT_EQ(ProductionBid(bay, upgrades), 50) << frame;
      ++bayWaits;
    }
    bayHeld = upgrades->upgraders.count(bay) != 0;
  }
  ASSERT_TRUE(done());
  EXPECT_GT(barracksHeld, 0);
  EXPECT_GT(academyWaits, 0);
  EXPECT_GT(bayWaits, 0);
  // Two frames for the managers to see the work done.
  Match.step(2);
  for (Unit* building : {barracks, academy, bay})
  {
    EXPECT_TRUE(Main->arbitrator->getAllBidders(building).empty()) << building->getType().getName();
    EXPECT_EQ(Main->arbitrator->owners.count(building), 0u);
  }
  EXPECT_EQ(production->getPlannedCount(UnitTypes::Terran_Marine), 0);
}
}  // namespace
