#pragma once
// A production scene with what the unit-bidding managers stand on: the Arbitrator, the
// construction and build managers, the production queue over them, a worker and a vulture
// manager, and an enemy mix and a war manager that answer as the test sets them.
#include "ProductionScene.h"

#include "../fakes/QueueParts.h"

#include "core/PlayerProfileResources.h"
#include "military/Random.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "production/WorkerManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

class SceneEnemyMix : public IEnemyWarManagerStrategy
{
public:
  void update() override {}
  void onUnitShow(BWAPI::Unit*) override {}
  bool isEnemyRushing(BWAPI::UnitType type, bool) override { return Rushing.count(type) != 0; }
  bool needsAntiAir(int) override { return false; }
  int getAirThreatLevel() override { return AirThreat; }
  int getDropThreatLevel() override { return DropThreat; }
  int getEnemyMechLevel() override { return 0; }
  int getEnemyTankLevel() override { return 0; }
  int getCloakThreatLevel() override { return CloakThreat; }
  int getEnemyUnitCount(BWAPI::UnitType type) override { return Counts[type]; }
  int getLastSeenFrame(BWAPI::UnitType) override { return 0; }
  bool isThreatActive(int key) override { return Threats.count(key) != 0; }
  std::vector<BWAPI::UnitType> getEnemyTypes() override { return {}; }
  int getEnemyGroundArmyCount() override { return GroundArmy; }
  int getEnemyAirArmyCount() override { return AirArmy; }
  bool hasEnemyHeavyUnits() override { return false; }

  int AirThreat = 0, DropThreat = 0, CloakThreat = 0, GroundArmy = 0, AirArmy = 0;
  std::map<BWAPI::UnitType, int> Counts;
  std::set<BWAPI::UnitType> Rushing;
  std::set<int> Threats;
};

class SceneWar : public virtual IWarManager, public MacroManager
{
public:
  void onFrame() override {}
  BWAPI::Position getAttackCheckpoint() override { return Checkpoint; }
  int getAttackMode() override { return Mode; }
  int getAttackPositionCount() override { return 0; }
  int getAttackPositionIndex() override { return 0; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return {}; }
  int getAttackStage() override { return 0; }
  bool isTargetUnknown() override { return true; }
  void refreshAttackPositionCount() override {}

  BWAPI::Position Checkpoint = BWAPI::Positions::None;
  int Mode = 0;
};

class MilitaryScene : public ProductionScene
{
protected:
  explicit MilitaryScene(const std::string& map = "Crossing") : ProductionScene(map)
  {
    Resources = std::make_unique<PlayerProfileResources>(Own.get());
    Workers = std::make_unique<WorkerManager>(&Arb, State.get(), &Home, nullptr);
    Vultures = std::make_unique<VultureManager>(&Arb, State.get(), &Home, nullptr);
    // No enemy profile unless the test makes one (an earlier test's may dangle).
    enemyProfile = nullptr;
    Parts = std::make_unique<QueueParts>(State.get(), Own.get(), Resources.get(), &Home, nullptr, &EnemyMix,
                                         Workers.get(), &Arb, Placer.get());
    Requested = &Parts->Requested;
    Build = &Parts->Builds;
    Queue = &Parts->Queue;
    warManager = &War;
  }
  ~MilitaryScene() override
  {
    warManager = nullptr;
    Parts.reset();
  }

  // What the queue asks of the type at the priority: the wanted total plus the extra counts.
  int Queued(int priority, BWAPI::UnitType type) const
  {
    const BuildOrderManager::UnitItem* item = findQueueItem(*Queue, type, priority);
    if (item == nullptr)
      return 0;
    int count = item->absoluteCount;
    for (const auto& [tile, extra] : item->additional)
      count += extra;
    return count;
  }
  // Whether a research or upgrade of the type is queued at any priority.
  bool Queued(BWAPI::TechType tech) const
  {
    return HasTechItem([tech](const BuildOrderManager::TechUpgradeItem& item) { return item.tech == tech; });
  }
  bool Queued(BWAPI::UpgradeType upgrade) const
  {
    return HasTechItem([upgrade](const BuildOrderManager::TechUpgradeItem& item) { return item.upgrade == upgrade; });
  }
  template <typename Matches> bool HasTechItem(Matches matches) const
  {
    for (const auto& [level, requests] : Queue->items)
      if (std::any_of(requests.techs.begin(), requests.techs.end(), matches))
        return true;
    return false;
  }
  // No unit, research or upgrade left at any priority (removals may leave empty levels).
  bool QueueEmpty() const
  {
    for (const auto& [level, requests] : Queue->items)
    {
      if (!requests.techs.empty())
        return false;
      for (const auto& [builder, items] : requests.units)
        if (!items.empty())
          return false;
    }
    return true;
  }

  // This controller's bid on the unit; -1 when it has none.
  double BidOf(Arbitrator::Controller<BWAPI::Unit*, double>* controller, BWAPI::Unit* unit) const
  {
    for (const auto& [bidder, bid] : Arb.getAllBidders(unit))
      if (bidder == controller)
        return bid;
    return -1;
  }

  // Seeds the generator so that its next oneIn(n) answers no.
  static void SeedWithoutOneIn(int n)
  {
    for (unsigned seed = 1;; ++seed)
    {
      std::srand(seed);
      if (!oneIn(n))
      {
        std::srand(seed);
        return;
      }
    }
  }

  // An own unit of the type to the right of the other unit, at that edge distance.
  // With toCenter, the distance is from the new unit's edge to the other's centre.
  BWAPI::Unit* PlaceBeside(BWAPI::Unit* other, BWAPI::UnitType type, int distance, int player = -1,
                           bool toCenter = false)
  {
    const BWAPI::Position at = other->getPosition();
    const int id = Match.place(player < 0 ? Me : player, type, at.x() + distance, at.y());
    for (int tries = 0; tries < 3; ++tries)
    {
      Match.step(1);
      BWAPI::Unit* unit = Match.unit(Me, id);
      if (unit == nullptr)
        break;
      const double now = toCenter ? unit->getDistance(other->getPosition()) : unit->getDistance(other);
      const int off = distance - static_cast<int>(now);
      if (off == 0)
        break;
      Match.world().setPosition(id, unit->getPosition().x() + off, at.y());
    }
    BWAPI::Unit* unit = Match.unit(Me, id);
    if (unit != nullptr)
      State->onUnitShow(unit);
    Refresh();
    return unit;
  }

  // Hit points as a share of the type's maximum.
  void Damage(BWAPI::Unit* unit, double share)
  {
    Match.world().unit(unit->getID()).hp256 = static_cast<int>(unit->getType().maxHitPoints() * share * 256);
    Match.step(1);
    Refresh();
  }

  Arbitrator::Arbitrator<BWAPI::Unit*, double> Arb;
  SceneEnemyMix EnemyMix;
  SceneWar War;
  std::unique_ptr<PlayerProfileResources> Resources;
  std::unique_ptr<WorkerManager> Workers;
  std::unique_ptr<VultureManager> Vultures;
  std::unique_ptr<QueueParts> Parts;
  // The parts the tests reach for.
  RequestedTypes* Requested = nullptr;
  BuildManager* Build = nullptr;
  BuildOrderManager* Queue = nullptr;
};
