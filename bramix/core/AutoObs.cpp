/*
 * Points the screen at units that fight or cast and at units that are completed or come into view.
 * The frame step searches for action once a second has passed since the last move, while the two
 * unit events wait for two seconds. Each move goes through moveTo, which restarts the one rest
 * period they share, so a move made by one callback holds back the others too.
 */
#include "core/AutoObs.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgentType.h"

#include <algorithm>

using namespace BWAPI;

IAutoObs* autoObs = nullptr;

namespace
{
// The spot sits this far right of and below the screen's top-left corner.
constexpr int ScreenOffsetX = 320;
constexpr int ScreenOffsetY = 160;

bool isActionOrder(Order order)
{
  static const Order actions[] = {
      Orders::CastNuclearStrike, Orders::CastDarkSwarm,     Orders::CastEMPShockwave,   Orders::CastHallucination,
      Orders::CastInfestation,   Orders::CastMindControl,   Orders::CastPlague,         Orders::CastRecall,
      Orders::CastStasisField,   Orders::CastParasite,      Orders::CastPsionicStorm,   Orders::CastMaelstrom,
      Orders::CastLockdown,      Orders::CastSpawnBroodlings, Orders::CastFeedback,     Orders::CastIrradiate,
      Orders::CastConsume,       Orders::CastDefensiveMatrix, Orders::CastDisruptionWeb, Orders::CastEnsnare,
      Orders::CastOpticalFlare,  Orders::CastRestoration,   Orders::DarkArchonMeld,     Orders::Burrowing,
      Orders::Sieging,           Orders::Repair,            Orders::ArchonWarp,         Orders::BuildNydusExit,
  };
  return std::find(std::begin(actions), std::end(actions), order) != std::end(actions);
}
}  // namespace

AutoObs::AutoObs()
{
  autoObs = this;
}

bool AutoObs::rested(int seconds) const
{
  // Off, the camera asks the game nothing.
  if (!enabled || gameState->frame < 1)
    return false;
  // lastMoveFrame starts at 0, so the first wait counts from the start of the match. At 24 frames
  // a second, a move at frame 1000 keeps rested(2) false until frame 1048.
  return gameState->frame - lastMoveFrame >= seconds * Broodwar->getFPS();
}

void AutoObs::moveTo(Position position)
{
  // The clamp keeps the corner from going negative: a unit at x 100 would give 100 - 320 = -220,
  // which becomes 0.
  Broodwar->setScreenPosition(std::max(0, position.x() - ScreenOffsetX), std::max(0, position.y() - ScreenOffsetY));
  lastMoveFrame = gameState->frame;
}

bool AutoObs::findAction(const UnitGroup& group)
{
  for (Unit* unit : group)
    if (unit->exists() && (unit->isAttackFrame() || isActionOrder(unit->getOrder())))
    {
      moveTo(unit->getPosition());
      return true;
    }
  return false;
}

void AutoObs::onFrame()
{
  if (!rested(1))
    return;
  Player* enemy = enemyProfile != nullptr ? enemyProfile->getEnemyPlayer() : nullptr;
  if (enemy != nullptr && enemy->allUnitCount(UnitTypes::AllUnits) > 0)
  {
    UnitGroup enemyUnitsNow;
    for (Unit* unit : enemy->getUnits())
      enemyUnitsNow.push_back(unit);
    if (findAction(enemyUnitsNow))
      return;
  }
  // Own units get their turn only when no visible enemy unit is firing or casting.
  findAction(ownUsableUnits);
}

void AutoObs::onUnitComplete(Unit* unit)
{
  if (!rested(2))
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  IUnitAgentType* type = agent->getUnitAgentType();
  if (agent->isNeutral() || unit->getType() == UnitTypes::Spell_Scanner_Sweep || type->isWorker() ||
      type->isSupplyProvider())
    return;
  // The test on the type comes first, so only Spider Mines depend on a draw.
  if (unit->getType() != UnitTypes::Terran_Vulture_Spider_Mine || oneIn(10))
    moveTo(unit->getPosition());
}

void AutoObs::onUnitShow(Unit* unit)
{
  if (!rested(2))
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  IUnitAgentType* type = agent->getUnitAgentType();
  if (agent->isNeutral() || unit->getType() == UnitTypes::Spell_Scanner_Sweep)
    return;
  // The draw matters only for buildings that are not the enemy's: an enemy building that fails it
  // still moves the screen through the test below.
  if (type->isBuilding() && !type->isSupplyProvider() && (oneIn(5) || type->isStaticDefense()))
  {
    moveTo(unit->getPosition());
    return;
  }
  // Enemy workers and supply providers need a lucky draw; other enemy units always pass.
  if (agent->isEnemy() && (oneIn(5) || !(type->isSupplyProvider() || type->isWorker())))
    moveTo(unit->getPosition());
}

void AutoObs::toggle()
{
  enabled = !enabled;
}
