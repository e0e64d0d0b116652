/*
 * Wires the managers together and drives them from the game's callbacks. onStart analyses the map,
 * builds the managers and then links those that refer to one another. In onFrame the managers
 * place their bids before the Arbitrator hands units out, and the drawing comes last. The event
 * handlers pass units on through pointers that onStart sets, so it must have run before them.
 */
#include "module/AIModule.h"

#include "agents/AgentManager.h"
#include "economy/BaseManager.h"
#include "economy/BorderManager.h"
#include "economy/InformationManager.h"
#include "economy/WorkerManager.h"
#include "guard/BaseGuardManager.h"
#include "guard/RepairManager.h"
#include "module/ResultFile.h"
#include "plan/EnemyBuildingTracker.h"
#include "plan/GamePlanManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <algorithm>

using namespace BWAPI;

namespace ostrevan
{
AIModule::AIModule(Game* game) : game(game) {}

// The manager pointers start as null, so the deletes are harmless if onStart never ran. The
// registry holds the same pointers and owns none of them.
AIModule::~AIModule()
{
  // What onStart made, in reverse order.
  delete gamePlanManager;
  InformationManager::destroy();
  BorderManager::destroy();
  UnitGroupManager::destroy();
  delete enemyBuildingTracker;
  delete baseGuardManager;
  delete repairManager;
  delete agentManager;
  delete buildOrderManager;
  delete baseManager;
  delete supplyManager;
  delete upgradeManager;
  delete techManager;
  delete buildManager;
  delete workerManager;
}

void AIModule::onStart()
{
  // Set before the speed command below, because applySpeedSettings reads guiEnabled.
  debug = false;
  autoCamera = true;
  guiEnabled = true;
  writeResultEnabled = false;

  game->printf("Ostrevan bot is alive");
  game->printf("The map is %s, a %d player map", game->mapName().c_str(),
               static_cast<int>(game->getStartLocations().size()));
  game->printf("Enabled UserInput flag.");
  game->enableFlag(Flag::UserInput);
  // Uses the same path as typed text, so the match starts with local speed 0 and a frame skip of
  // 8.
  onSendText("gsfs");

  // The terrain analysis works on the map data read just before it, and comes ahead of the
  // managers that use base locations.
  BWTA::readMap();
  BWTA::analyze();

  workerManager = new WorkerManager(&arbitrator);
  // The registry stores untyped pointers, so whoever reads one back must cast it to the very class
  // registered under that key.
  managerRegistry[WorkerManagerKey] = workerManager;
  buildManager = new BuildManager(&arbitrator);
  managerRegistry[BuildManagerKey] = buildManager;
  techManager = new TechManager(&arbitrator);
  managerRegistry[TechManagerKey] = techManager;
  upgradeManager = new UpgradeManager(&arbitrator);
  managerRegistry[UpgradeManagerKey] = upgradeManager;
  supplyManager = new SupplyManager();
  managerRegistry[SupplyManagerKey] = supplyManager;
  baseManager = new BaseManager();
  managerRegistry[BaseManagerKey] = baseManager;
  // Takes five managers by pointer, so those must be built before this line.
  buildOrderManager = new BuildOrderManager(buildManager, techManager, upgradeManager, workerManager, supplyManager);
  managerRegistry[BuildOrderManagerKey] = buildOrderManager;
  agentManager = new AgentManager(this);
  managerRegistry[AgentManagerKey] = agentManager;
  repairManager = new RepairManager(this);
  managerRegistry[RepairManagerKey] = repairManager;
  const TilePosition start = game->self()->getStartLocation();
  // A tile is 32 pixels wide: start tile (10, 7) becomes position (320, 224).
  baseGuardManager = new BaseGuardManager(this, Position(start.x() * 32, start.y() * 32));
  managerRegistry[BaseGuardManagerKey] = baseGuardManager;
  enemyBuildingTracker = new EnemyBuildingTracker(this);
  managerRegistry[EnemyBuildingTrackerKey] = enemyBuildingTracker;
  unitGroupManager = UnitGroupManager::create();
  managerRegistry[UnitGroupManagerKey] = unitGroupManager;
  borderManager = BorderManager::create();
  managerRegistry[BorderManagerKey] = borderManager;
  InformationManager::create();

  // These links are set after construction because some run both ways: the worker manager needs
  // the build order manager, which itself was built with the worker manager.
  workerManager->autoBuild = true;
  workerManager->setBaseManager(baseManager);
  workerManager->setBuildOrderManager(buildOrderManager);
  supplyManager->setBuildManager(buildManager);
  supplyManager->setBuildOrderManager(buildOrderManager);
  techManager->setBuildingPlacer(buildManager->getBuildingPlacer());
  upgradeManager->setBuildingPlacer(buildManager->getBuildingPlacer());
  baseManager->setBuildOrderManager(buildOrderManager);
  baseManager->setBorderManager(borderManager);
  baseManager->setRefineryBuildPriority(50);
  buildOrderManager->setDebug(debug);
  buildManager->setDebug(debug);

  // Made last, when the managers it can reach through the module exist.
  gamePlanManager = new GamePlanManager(this);
}

// The order matters: a manager's update sees the units won in earlier frames, and a bid placed now
// is settled at the end of this frame.
void AIModule::onFrame()
{
  workerManager->update();
  buildManager->update();
  buildOrderManager->update();
  baseManager->update();
  techManager->update();
  upgradeManager->update();
  supplyManager->update();
  borderManager->update();
  agentManager->update();
  baseGuardManager->update();
  enemyBuildingTracker->update();
  repairManager->update();
  // Null once dropGamePlan has run; the other managers carry on without it.
  if (gamePlanManager != nullptr)
    gamePlanManager->update();
  // Runs after the managers' updates, so that the hand-out weighs this frame's bids together.
  // Moved to the front, it would settle bids a frame late.
  arbitrator.update();
  updateAutoCamera();
  enemyBuildingTracker->draw();
  repairManager->draw();
}

void AIModule::onEnd(bool isWinner)
{
  if (writeResultEnabled)
    writeResultFile(game, isWinner, "result.txt");
}

void AIModule::onSendText(std::string text)
{
  // Typed text is shown as it is, never used as a format.
  game->printf("%s", text.c_str());
  // Commands must match exactly; other text, even a command with a trailing space, is only echoed.
  if (text == "dbg")
  {
    debug = !debug;
    // The two managers keep their own debug setting, so each change has to be passed on to them.
    buildOrderManager->setDebug(debug);
    buildManager->setDebug(debug);
    game->printf("Debug turned %s.", debug ? "on" : "off");
  }
  else if (text == "atc")
  {
    autoCamera = !autoCamera;
    game->printf("Autocam turned %s.", autoCamera ? "on" : "off");
  }
  else if (text == "gsn")
  {
    // The speed commands set both values, so nothing of the previous mode remains: going from gsfs
    // to gsf brings the frame skip from 8 back to 0.
    localSpeed = 30;
    frameSkip = 0;
    applySpeedSettings();
  }
  else if (text == "gsf")
  {
    localSpeed = 0;
    frameSkip = 0;
    applySpeedSettings();
  }
  else if (text == "gsfs")
  {
    localSpeed = 0;
    frameSkip = 8;
    applySpeedSettings();
  }
  else if (text == "atk")
  {
    // The map point under the mouse.
    const Position target = game->getMousePosition() + game->getScreenPosition();
    // Mouse coordinates are relative to the screen: mouse (100, 50) on a screen at (1000, 2000)
    // gives the map point (1100, 2050).
    agentManager->attackPosition(target);
    game->printf("Issued manual attack at %d %d.", target.x(), target.y());
  }
}

void AIModule::applySpeedSettings()
{
  game->printf("GUI %s", guiEnabled ? "enabled" : "disabled");
  game->setGUI(guiEnabled);
  game->printf("Local speed set to %d", localSpeed);
  game->setLocalSpeed(localSpeed);
  game->printf("Frameskip set to %d", frameSkip);
  game->setFrameSkip(frameSkip);
}

void AIModule::dropGamePlan()
{
  delete gamePlanManager;
  // Must become null, because onFrame tests the pointer and the destructor deletes it again.
  gamePlanManager = nullptr;
}

// While the left button is up, the screen follows the first known unit that is attacking.
void AIModule::updateAutoCamera()
{
  if (game->getMouseState(M_LEFT) || !autoCamera)
    return;
  const UnitGroup attackers = allUnits()(3);
  if (attackers.empty())
    return;
  const Position at = (*attackers.begin())->getPosition();
  // The screen position is its top-left corner, so the offsets bring the unit into view. At the
  // map's left or top edge the result is held at 0: a unit at x = 200 would give -120.
  game->setScreenPosition(std::max(0, at.x() - 320), std::max(0, at.y() - 140));
}

// Searches with find, since indexing would add an empty entry for an unknown key and could not be
// used in a const method.
void* AIModule::getManager(int key) const
{
  auto found = managerRegistry.find(key);
  return found == managerRegistry.end() ? nullptr : found->second;
}

void AIModule::onUnitDiscover(Unit* unit)
{
  unitGroupManager->onUnitDiscover(unit);
  enemyBuildingTracker->onUnitDiscover(unit);
}

void AIModule::onUnitCreate(Unit* unit)
{
  agentManager->onUnitCreate(unit);
}

void AIModule::onUnitEvade(Unit* unit)
{
  unitGroupManager->onUnitEvade(unit);
}

void AIModule::onUnitMorph(Unit* unit)
{
  unitGroupManager->onUnitMorph(unit);
}

void AIModule::onUnitRenegade(Unit* unit)
{
  unitGroupManager->onUnitRenegade(unit);
}

// The Arbitrator forgets the unit first, then the managers drop their own pointers. They are told
// of any destroyed unit, so their handlers must accept ones they do not hold. A new manager that
// keeps unit pointers needs its own call here.
void AIModule::onUnitDestroy(Unit* unit)
{
  arbitrator.onRemoveObject(unit);
  workerManager->onRemoveUnit(unit);
  buildManager->getConstructionManager()->onRemoveUnit(unit);
  buildManager->getProductionManager()->onRemoveUnit(unit);
  buildManager->getMorphManager()->onRemoveUnit(unit);
  techManager->onRemoveUnit(unit);
  upgradeManager->onRemoveUnit(unit);
  baseManager->onRemoveUnit(unit);
  agentManager->onRemoveUnit(unit);
  repairManager->onRemoveUnit(unit);
}
} // namespace ostrevan
