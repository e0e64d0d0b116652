// The queue's frame work: replan when due, then walk the plan and hand the due steps that the
// money check and the production gate let pass to the build, tech and upgrade managers.
#include "production/BuildOrderManager.h"

#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "production/BuildManager.h"
#include "production/DebugLog.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "production/WorkerManager.h"

#include <algorithm>
#include <iterator>

using namespace BWAPI;

namespace
{
// Added to the current frame when a step is issued, to mark its producer as busy until then.
constexpr int BusyFrames = 144;
// Moves the frame at which a worker's order must be payable, so that income during that time
// counts towards the price.
constexpr int WorkerWalkFrames = 96;
// Before this frame a type marked as requested passes the gate without further checks.
constexpr int RequestedUntilFrame = 11520;

std::string stepName(const BuildOrderManager::PlanEntry& step)
{
  // A plan step has just one type that is not None, so whatever is neither unit nor tech must be
  // an upgrade.
  if (step.unitType != UnitTypes::None)
    return step.unitType.getName();
  if (step.techType != TechTypes::None)
    return step.techType.getName();
  return step.upgradeType.getName();
}
}  // namespace

void BuildOrderManager::update()
{
  if (gameState == nullptr)
    return;
  const int f = gameState->frame;
  // A new request sets nextUpdateFrame to 0, which makes this true at once; otherwise the plan is
  // renewed every 72 frames.
  if (f >= nextUpdateFrame)
  {
    updatePlan();
    nextUpdateFrame = f + 72;
  }
  // The reservations hold for one walk only. They are built up again step by step, so a step that
  // has to wait sets money aside before the later steps are checked.
  reservedSpending.clear();
  reservedProducers.clear();
  debugLog("time=%d", f);
  for (auto step = savedPlan.begin(); step != savedPlan.end();)
  {
    // Fetched before the step can be erased, since erasing a list node invalidates the iterator to
    // it but not to its neighbours.
    const auto next = std::next(step);
    Producer* producer = step->producer;
    Unit* unit = producer != nullptr ? producer->unit : nullptr;
    // A ready frame in the past counts as now. At frame 1000 a step ready at 990 gives 1000 and is
    // due, while one ready at 1050 gives 1050 and waits.
    const int t = std::max(step->readyFrame, f);
    // A worker's order at frame 1000 is checked against the money expected at 1096; an order for
    // any other producer against that at 1000.
    const int moneyFrame = t + (unit != nullptr && unit->getType().isWorker() ? WorkerWalkFrames : 0);
    const bool due = t <= f;
    if (step->readyFrame >= f)
      debugLog("%s at %d", stepName(*step).c_str(), step->readyFrame);
    else
      debugLog("%s as soon as possible", stepName(*step).c_str());
    bool issued = false;
    int minerals = 0, gas = 0;
    if (step->unitType != UnitTypes::None)
    {
      const UnitType type = step->unitType;
      // Steps that are early or too dear set their price aside. A unit that only the gate refuses
      // sets nothing aside, so later steps may use that money; refused techs and upgrades do
      // reserve theirs.
      if (!due || !hasResources(moneyFrame, type.mineralPrice(), type.gasPrice()))
        reserveUnitCost(type, producer);
      else if (isUnitTypeAllowed(type))
      {
        const UnitType builder = unit != nullptr ? unit->getType() : type.whatBuilds().first;
        // The request may have been removed since the plan was made. Then try_emplace makes an
        // empty item, whose seed is None.
        UnitItem& item = items[step->priority].units[builder].try_emplace(type, type).first->second;
        // Takes one unit off the extra counts as the order goes out, so the next replan does not
        // ask for it again. A wanted total is not reduced here; it shrinks through the planned
        // count.
        const TilePosition seed = item.decrementAdditional(TilePositions::None);
        // The second argument is true without a known producer or with one that has no add-on. A
        // producer with an add-on passes false, so that buildings with one stay eligible.
        buildManager->build(type, unit == nullptr || unit->getAddon() == nullptr, seed);
        minerals = type.mineralPrice();
        gas = type.gasPrice();
        issued = true;
      }
    }
    else if (step->techType != TechTypes::None)
    {
      const TechType tech = step->techType;
      if (due && hasResources(moneyFrame, tech.mineralPrice(), tech.gasPrice()) && isTechTypeAllowed(tech))
      {
        techManager->research(tech);
        minerals = tech.mineralPrice();
        gas = tech.gasPrice();
        issued = true;
      }
      else
        reserveTechCost(tech, producer);
    }
    else
    {
      const UpgradeType upgrade = step->upgradeType;
      if (due && hasUpgradeResources(moneyFrame, upgrade) && isUpgradeTypeAllowed(upgrade))
      {
        // Read before the upgrade is ordered, so the amount booked is for the same level that the
        // money check priced. A base of 100 with a factor of 75 books 175 at level 1.
        const int level = upgradeManager->getPlannedLevel(upgrade);
        minerals = upgrade.mineralPrice() + upgrade.mineralPriceFactor() * level;
        gas = upgrade.gasPrice() + upgrade.gasPriceFactor() * level;
        upgradeManager->upgrade(upgrade);
        issued = true;
      }
      else
        reserveUpgradeCost(upgrade, producer);
    }
    if (issued)
    {
      // Booking at once lets the following steps of this walk see the money as gone. Steps that
      // were not issued stay in the plan and are tried again next frame.
      producerBusyUntil[unit] = f + BusyFrames;
      usedMinerals += minerals;
      usedGas += gas;
      savedPlan.erase(step);
    }
    step = next;
  }
}

// ---- The money check ----

bool BuildOrderManager::hasResources(int frame, int minerals, int gas)
{
  // With both resources over this mark the forecast is skipped and nothing is booked.
  if (playerProfileResources->hasMineralsOver(1.0) && playerProfileResources->hasGasOver(1.0))
    return true;
  // The price is booked for the time of the check, so the walk below meets it at its own frame
  // among the other reservations.
  reserve(frame, minerals, gas);
  double availableMinerals = playerProfileResources->getMineralsTotal() - usedMinerals;
  double availableGasLeft = playerProfileResources->getGasTotal() - usedGas;
  const int f = gameState->frame;
  bool mineralsShort = false, gasShort = false;
  // The map is ordered by frame, so each pass subtracts all spending up to that frame and adds the
  // income until then. With 100 minerals, 150 booked 50 frames ahead and 2 income a frame, 50 are
  // left and it passes; 20 frames ahead it comes to -10 and is short. One short frame is enough,
  // even if it belongs to another step's reservation.
  for (const auto& [at, spending] : reservedSpending)
  {
    availableMinerals -= spending.first;
    availableGasLeft -= spending.second;
    const double d = at - f;
    if (availableMinerals + d * workerManager->mineralIncomeRate < 0)
      mineralsShort = true;
    if (availableGasLeft + d * workerManager->gasIncomeRate < 0)
      gasShort = true;
  }
  // Taken back only where reserve booked it: at -1 it booked nothing, and a credit left there
  // would count as money in every later check.
  if (frame >= 0)
  {
    std::pair<int, int>& booked = reservedSpending[frame];
    booked.first -= minerals;
    booked.second -= gas;
    // The entry goes only when it is back at zero; another step's reservation at the same frame
    // stays.
    if (booked.first == 0 && booked.second == 0)
      reservedSpending.erase(frame);
  }
  // A shortage matters only for a resource the price contains, so a step without a gas price
  // passes while gas is short.
  return !((mineralsShort && minerals != 0) || (gasShort && gas != 0));
}

bool BuildOrderManager::hasUpgradeResources(int frame, UpgradeType upgrade)
{
  const int level = upgradeManager->getPlannedLevel(upgrade);
  // Must use the same price formula as the booking in update, or the amount checked and the amount
  // spent would differ.
  return hasResources(frame, upgrade.mineralPrice() + upgrade.mineralPriceFactor() * level,
                      upgrade.gasPrice() + upgrade.gasPriceFactor() * level);
}

// ---- The production gate ----

bool BuildOrderManager::isGateActive()
{
  // Being rich takes both resources: 1300 minerals with 500 gas keep the gate active unless the
  // army is over 120.
  return !((playerProfile->getMinerals() > 1200 && playerProfile->getGas() > 600) ||
           playerProfile->getOwnArmySize() > 120);
}

// A table lookup of a type not in it reads 0 (and leaves the entry behind).
bool BuildOrderManager::isUnitTypeAllowed(UnitType type)
{
  const int f = gameState->frame;
  // The order of the tests matters: a requested type passes before the expansion savings, the
  // delays and the thresholds are looked at.
  if (f < RequestedUntilFrame && requestedTypes->isUnitTypeRequested(type))
    return true;
  // The Command Center is exempt because it is the expansion the money is saved for.
  if (type != UnitTypes::Terran_Command_Center && requestedTypes->shouldSaveForExpansion(type.mineralPrice()))
    return false;
  if (!isGateActive())
    return true;
  // These delays are reached only while the gate is active; a rich bot or one with a large army
  // has returned above.
  if (requestedTypes->isWorkerDelayed(type) || requestedTypes->isMedicDelayed(type) ||
      (type == UnitTypes::Terran_Vulture && enemyWarManagerStrategy->needsAntiAir(VultureFilter)) ||
      requestedTypes->isSiegeTankDelayed(type) || requestedTypes->isEngineeringBayDelayed(type) ||
      requestedTypes->isMissileTurretDelayed(type) || requestedTypes->isBunkerDelayed(type) ||
      (type == UnitTypes::Terran_Armory && f <= 7000) || requestedTypes->isGhostDelayed(type))
    return false;
  const auto& guarded = gameState->guardedUnitTypes;
  // Types outside the guarded list have no thresholds to meet.
  if (std::find(guarded.begin(), guarded.end(), type) == guarded.end())
    return true;
  const auto earliest = gameState->firstEarliestFrame.find(type);
  if (earliest != gameState->firstEarliestFrame.end() && f < earliest->second)
  {
    debugLog("Delaying FIRST %s due to low early frame count", type.getName().c_str());
    return false;
  }
  const int minerals = playerProfile->getMinerals();
  const int gas = playerProfile->getGas();
  const int army = playerProfile->getOwnArmySize();
  // The first unit of a type and further ones have separate thresholds. With limits of 200
  // minerals, 100 gas and army 30, a stock of 250 and 50 fails on gas but passes with an army of
  // 31. The comparisons are strict, so meeting a limit exactly is not enough.
  if (ownUnits.ofType(type).empty())
    return (minerals > gameState->firstMinMinerals[type] &&
            gas > gameState->firstMinGas[type]) ||
           army > gameState->firstMinArmy[type];
  const auto later = gameState->moreEarliestFrame.find(type);
  if (later != gameState->moreEarliestFrame.end() && f < later->second)
    return false;
  return (minerals > gameState->moreMinMinerals[type] && gas > gameState->moreMinGas[type]) ||
         army > gameState->moreMinArmy[type];
}

bool BuildOrderManager::isTechTypeAllowed(TechType tech)
{
  if (gameState->frame < RequestedUntilFrame && requestedTypes->isTechTypeRequested(tech))
    return true;
  // Unlike for units, no tech is exempt from the expansion savings, and there is no earliest
  // frame.
  if (requestedTypes->shouldSaveForExpansion(tech.mineralPrice()))
    return false;
  if (!isGateActive())
    return true;
  const auto& guarded = gameState->guardedTechTypes;
  if (std::find(guarded.begin(), guarded.end(), tech) == guarded.end())
    return true;
  return (playerProfile->getMinerals() > gameState->techMinMinerals[tech] &&
          playerProfile->getGas() > gameState->techMinGas[tech]) ||
         playerProfile->getOwnArmySize() > gameState->techMinArmy[tech];
}

bool BuildOrderManager::isUpgradeTypeAllowed(UpgradeType upgrade)
{
  if (gameState->frame < RequestedUntilFrame && requestedTypes->isUpgradeTypeRequested(upgrade))
    return true;
  // The savings test counts the price factor three times whatever the level: a base of 100 with a
  // factor of 75 is tested as 325.
  if (requestedTypes->shouldSaveForExpansion(upgrade.mineralPrice() + 3 * upgrade.mineralPriceFactor()))
    return false;
  if (!isGateActive())
    return true;
  const auto& guarded = gameState->guardedUpgradeTypes;
  if (std::find(guarded.begin(), guarded.end(), upgrade) == guarded.end())
    return true;
  return (playerProfile->getMinerals() > gameState->upgradeMinMinerals[upgrade] &&
          playerProfile->getGas() > gameState->upgradeMinGas[upgrade]) ||
         playerProfile->getOwnArmySize() > gameState->upgradeMinArmy[upgrade];
}
