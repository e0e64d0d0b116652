/*
 * Builds the parts of the module for a match, passes game events on to them and takes them apart
 * again. The constructor creates them in dependency order, joins them by raw pointers and
 * publishes some process-wide; the destructor withdraws those pointers before deleting anything.
 * Each frame refreshes the shared record and the unit lists, then runs the managers in a fixed
 * order that ends with the Arbitrator. Unit events go to the parts that keep records, and the end
 * of the game saves the terrain caches.
 */
#include "core/MainManager.h"

#include "core/AutoObs.h"
#include "core/BunkerManager.h"
#include "core/Cache.h"
#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "core/SweepScanManager.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "core/WorkerProducer.h"
#include "military/DefenseManager.h"
#include "military/IUnitAgent.h"
#include "military/MicroManager.h"
#include "military/RepairerManager.h"
#include "military/ScoutManager.h"
#include "military/TransportManager.h"
#include "military/UnitAgentType.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "military/WarManagerStrategy.h"
#include "production/AdhocBuildOrderManager.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildingPlacer.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
#include "production/ExpansionManager.h"
#include "production/MorphManager.h"
#include "production/ProductionManager.h"
#include "production/StrategyManager.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "production/WorkerManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace BWAPI;

// Read from the game once, in onStart, and not updated during the match.
int latencyFrames = 0;
int frameCopy = 0;

namespace
{
// BWAI_SEED when it is a decimal number of 32 bits, so a match replays exactly; else the clock.
unsigned int randomSeed()
{
  const char* text = std::getenv("BWAI_SEED");
  if (text != nullptr && *text != '\0')
  {
    unsigned long long value = 0;
    const char* digit = text;
    // The bound is tested before each multiplication, so value never passes 42949672959 and cannot
    // overflow 64 bits. "4294967295" is accepted; "4294967296" ends one too high and "12a" stops
    // at the letter, so both fall back to the clock.
    while (*digit >= '0' && *digit <= '9' && value <= 0xFFFFFFFFull)
      value = value * 10 + static_cast<unsigned long long>(*digit++ - '0');
    if (*digit == '\0' && value <= 0xFFFFFFFFull)
      return static_cast<unsigned int>(value);
  }
  return static_cast<unsigned int>(std::time(nullptr));
}

// A process-wide pointer outlives the object it was given; a later match must not reach through it.
template <class Published, class Own>
void unpublish(Published*& published, Own* own)
{
  // If a newer object has published itself in the meantime, the pointer names that one and is left
  // alone.
  if (published == own)
    published = nullptr;
}

constexpr int TextColorFirst = 7;
constexpr int TextColorNext = 0x16;
constexpr int BidLineHeight = 15;
}  // namespace

// The order of creation is the order of dependency: a part handed to another's constructor must
// already exist, as the members are passed by value as raw pointers. Moving a line up can pass on
// a pointer that is not set yet.
MainManager::MainManager()
{
  setName("Main Manager");
  initUnitAgentTypes();
  // Seeded before the managers are created, so random draws made in their constructors also follow
  // the seed.
  std::srand(randomSeed());

  allyChatObject = new AllyChat();
  allyChat = allyChatObject;
  arbitrator = new Arbitrator::Arbitrator<Unit*, double>();
  // Must precede the walkability and distance setup below: its constructor reads the map size that
  // both take over, and publishes the pointer through which the distance cache finds it.
  gameStateObject = new GameState();
  cacheObject = new Cache(gameStateObject);
  autoObsObject = new AutoObs();
  autoObs = autoObsObject;

  walkability = new int[WalkabilityGridSize];
  // new int[] leaves the cells indeterminate, so each is set to -1 before the load; a cell the
  // file does not supply then still has a defined value.
  std::fill(walkability, walkability + WalkabilityGridSize, -1);
  walkabilityGrid = walkability;
  walkabilityFileName();
  walkabilityWidth = gameStateObject->mapWidth;
  walkabilityHeight = gameStateObject->mapHeight;
  loadWalkability(walkability);
  // Comes before the load, which returns at once while no cache is published. It also follows the
  // walkability grid, which getGroundDistance consults for the first question of a source.
  groundDistances = new GroundDistanceCache();
  loadGroundDistances();

  playerProfileObject = new PlayerProfile(gameStateObject);
  playerProfile = playerProfileObject;
  playerProfileResources = new PlayerProfileResources(playerProfileObject);
  playerProfileExtObject = new PlayerProfileExt(walkability, playerProfileObject);
  playerProfileExt = playerProfileExtObject;
  borderManagerObject = new BorderManager(playerProfileExtObject);
  enemyProfileObject = new EnemyProfile(gameStateObject, playerProfileObject, playerProfileExtObject);
  enemyProfile = enemyProfileObject;
  enemyWarManagerStrategy = new EnemyWarManagerStrategy(gameStateObject, enemyProfileObject);
  buildingPlacerObject = new BuildingPlacer(gameStateObject, playerProfileObject, playerProfileExtObject);
  constructionManager =
      new ConstructionManager(arbitrator, gameStateObject, playerProfileExtObject, buildingPlacerObject);
  baseManagerObject = new BaseManager(gameStateObject, constructionManager, playerProfileExtObject);
  baseManager = baseManagerObject;
  workerManager = new WorkerManager(arbitrator, gameStateObject, playerProfileExtObject, baseManagerObject);
  // Needs the player from the profile made above, and is set before the managers created below
  // receive the extension.
  playerProfileExtObject->setStartLocation(BWTA::getStartLocation(playerProfileObject->getPlayer()));
  vultureManager = new VultureManager(arbitrator, gameStateObject, playerProfileExtObject, baseManagerObject);
  sweepScanManager = new SweepScanManager();
  requestedTypes = new RequestedTypes(gameStateObject, playerProfileResources, enemyProfileObject, playerProfileObject,
                                      constructionManager, enemyWarManagerStrategy);
  morphManager = new MorphManager(arbitrator, requestedTypes);
  productionManager = new ProductionManager(arbitrator, buildingPlacerObject, requestedTypes);
  buildManagerObject = new BuildManager(arbitrator, playerProfileObject, playerProfileExtObject, constructionManager,
                                        productionManager, morphManager, buildingPlacerObject);
  repairerManagerObject =
      new RepairerManager(arbitrator, playerProfileObject, playerProfileExtObject, buildingPlacerObject, workerManager,
                          buildManagerObject, vultureManager, enemyWarManagerStrategy);
  repairerManager = repairerManagerObject;
  warManagerStrategy =
      new WarManagerStrategy(gameStateObject, playerProfileResources, enemyProfileObject, playerProfileExtObject,
                             enemyWarManagerStrategy, repairerManagerObject, requestedTypes);
  defenseManagerObject =
      new DefenseManager(arbitrator, gameStateObject, groundDistances, playerProfileExtObject, enemyProfileObject,
                         baseManagerObject, borderManagerObject, vultureManager, warManagerStrategy);
  unitListRegistry = new UnitListRegistry(gameStateObject, warManagerStrategy);
  bunkerManager = new BunkerManager(playerProfileExtObject, warManagerStrategy);
  warManagerObject = new WarManager(gameStateObject, playerProfileObject, enemyProfileObject, playerProfileExtObject,
                                    enemyWarManagerStrategy, warManagerStrategy);
  warManager = warManagerObject;
  techManager = new TechManager(arbitrator, requestedTypes);
  upgradeManager = new UpgradeManager(arbitrator, requestedTypes);
  scoutManagerObject = new ScoutManager(arbitrator, gameStateObject, playerProfileExtObject);
  supplyManager = new SupplyManager();
  buildOrderManagerObject = new BuildOrderManager(
      gameStateObject, buildManagerObject, playerProfileObject, playerProfileResources, playerProfileExtObject,
      requestedTypes, techManager, upgradeManager, workerManager, supplyManager, enemyWarManagerStrategy);
  buildOrderManagerObject->dependencyResolver = true;
  workerProducer = new WorkerProducer(gameStateObject, playerProfileResources, baseManagerObject, workerManager,
                                      buildOrderManagerObject);
  // Starts switched off, although updateManagers still calls its onFrame each frame.
  workerProducer->disable();
  workerProducer->setPriority(40);

  // These links are set afterwards because they run against the order of creation: the build order
  // manager takes the supply, tech and upgrade managers in its constructor, so they could not be
  // given a pointer to it in theirs.
  supplyManager->buildOrderManager = buildOrderManagerObject;
  techManager->buildingPlacer = buildManagerObject->getBuildingPlacer();
  upgradeManager->buildingPlacer = buildManagerObject->getBuildingPlacer();
  baseManagerObject->buildOrderManager = buildOrderManagerObject;
  baseManagerObject->borderManager = borderManagerObject;

  adhocBuildOrderManagerObject = new AdhocBuildOrderManager(
      gameStateObject, playerProfileObject, playerProfileResources, playerProfileExtObject, buildingPlacerObject,
      baseManagerObject, requestedTypes, buildOrderManagerObject, constructionManager, defenseManagerObject,
      warManagerObject, enemyWarManagerStrategy, warManagerStrategy);
  expansionManager =
      new ExpansionManager(gameStateObject, playerProfileResources, baseManagerObject, repairerManagerObject,
                           constructionManager, warManagerObject, defenseManagerObject);
  microManager = new MicroManager(gameStateObject, playerProfileObject, playerProfileExtObject, enemyProfileObject,
                                  unitListRegistry, vultureManager, warManagerObject, warManagerStrategy);
  // The profile finds its home only when it starts, so the home handed over here is None.
  transportManagerObject =
      new TransportManager(arbitrator, vultureManager, warManagerObject, playerProfileExtObject->getHomePosition());
  transportManager = transportManagerObject;
  strategyManager =
      new StrategyManager(gameStateObject, playerProfileObject, playerProfileExtObject, enemyProfileObject,
                          requestedTypes, transportManagerObject, buildOrderManagerObject, warManagerStrategy);

  // These switches cover only the parts tested in updateManagers; managers without one run in each
  // frame while the main manager is enabled.
  autoObsEnabled = playerProfileEnabled = enemyProfileEnabled = warManagerEnabled = repairerManagerEnabled =
      transportManagerEnabled = vultureManagerEnabled = sweepScanManagerEnabled = bunkerManagerEnabled =
          adhocBuildOrderManagerEnabled = true;
}

MainManager::~MainManager()
{
  // Withdrawing comes before the first delete, so a destructor that reads one of these pointers
  // finds null, not an object already freed. The game state is not in the list because its own
  // destructor clears its pointer.
  unpublish(allyChat, allyChatObject);
  unpublish(autoObs, autoObsObject);
  unpublish(walkabilityGrid, walkability);
  unpublish(playerProfile, playerProfileObject);
  unpublish(playerProfileExt, playerProfileExtObject);
  unpublish(enemyProfile, enemyProfileObject);
  unpublish(baseManager, baseManagerObject);
  unpublish(repairerManager, repairerManagerObject);
  unpublish(warManager, warManagerObject);
  unpublish(transportManager, transportManagerObject);
  // The objects that publish themselves as they are made.
  unpublish(cache, cacheObject);
  unpublish(groundDistanceCache, groundDistances);
  unpublish(borderManager, borderManagerObject);
  unpublish(buildingPlacer, buildingPlacerObject);
  unpublish(buildManager, buildManagerObject);
  unpublish(buildOrderManager, buildOrderManagerObject);
  unpublish(adhocBuildOrderManager, adhocBuildOrderManagerObject);
  unpublish(scoutManager, scoutManagerObject);
  unpublish(defenseManager, defenseManagerObject);
  // Deletion runs roughly against the order of creation, so users go before what they use. A new
  // part should be deleted ahead of the parts it was given.
  delete strategyManager;
  delete transportManagerObject;
  delete microManager;
  delete expansionManager;
  delete adhocBuildOrderManagerObject;
  delete workerProducer;
  delete buildOrderManagerObject;
  delete supplyManager;
  delete scoutManagerObject;
  delete upgradeManager;
  delete techManager;
  delete warManagerObject;
  delete bunkerManager;
  delete unitListRegistry;
  delete defenseManagerObject;
  delete warManagerStrategy;
  delete repairerManagerObject;
  delete buildManagerObject;
  delete productionManager;
  delete morphManager;
  delete requestedTypes;
  delete sweepScanManager;
  delete vultureManager;
  delete workerManager;
  delete baseManagerObject;
  delete constructionManager;
  delete buildingPlacerObject;
  delete enemyWarManagerStrategy;
  delete enemyProfileObject;
  delete borderManagerObject;
  delete playerProfileExtObject;
  delete playerProfileResources;
  delete playerProfileObject;
  delete groundDistances;
  // The grid came from new int[], so it needs the array form of delete.
  delete[] walkability;
  delete autoObsObject;
  delete cacheObject;
  // Deleted this late because most parts above hold a pointer to it; the same goes for the
  // Arbitrator next.
  delete gameStateObject;
  delete arbitrator;
  // onGameEnd clears these as well. Repeating it covers a match torn down without that event, and
  // agents created after it.
  clearUnitAgents();
  expansionOrderFrames.clear();
  delete allyChatObject;
}

void MainManager::onStart()
{
  if (!enabled)
    return;
  latencyFrames = Broodwar->getLatencyFrames();
  // The lists are filled before the start handlers run, so a handler that reads them sees the
  // units present at the start.
  unitListRegistry->refresh();
  // Started ahead of the border calculation and the other managers, because the home position is
  // only found here.
  playerProfileExtObject->onStart();
  borderManagerObject->recalculateBorder();
  autoObsObject->onStart();
  playerProfileObject->onStart();
  enemyProfileObject->onStart();
  baseManagerObject->refreshBases();
  warManagerObject->onStart();
  microManager->onStart();
  expansionManager->onStart();
  vultureManager->onStart();
  scoutManagerObject->onStart();
  sweepScanManager->onStart();
  bunkerManager->onStart();
  adhocBuildOrderManagerObject->onStart();
  // Reset before the defence manager starts, so a position it chooses in its own onStart is not
  // overwritten.
  defenseManagerObject->homeDefendPosition = Positions::None;
  defenseManagerObject->onStart();
  strategyManager->onStart();
  // Checked only after the strategy manager has started. On failure the earlier managers have
  // already started too; clearing the flag then stops the frame work for the rest of the match.
  if (!strategyManager->customFilesLoaded)
  {
    sendChatError("please copy the custom BOs dir `bramix_<ver>` in <BW dir>\\bwapi-data\\AI\\");
    enabled = false;
  }
}

void MainManager::onFrame()
{
  if (!enabled)
    return;
  // Runs before the managers so that they read this frame's chokepoint tile and geyser states.
  gameStateObject->update();
  unitListRegistry->refresh();
  // Copied only after both refreshes, and before the managers run, so the global and the shared
  // record agree on the frame during their work.
  frameCopy = gameStateObject->frame;
  refreshCombatLists();
  updateManagers();
  // Comes after the Arbitrator's update at the end of updateManagers, so the overlay shows the
  // bids as this frame left them.
  drawBids();
}

// Later steps read what earlier ones wrote this frame; the Arbitrator hands out the units bid
// for only after every controller has bid.
void MainManager::updateManagers()
{
  borderManagerObject->update();
  if (autoObsEnabled)
    autoObsObject->onFrame();
  if (playerProfileEnabled)
    playerProfileObject->onFrame();
  if (enemyProfileEnabled)
    enemyProfileObject->onFrame();
  baseManagerObject->update();
  // The enemy's figures are brought up to date first because the war strategy on the next line was
  // built with a pointer to them, as were several managers further down.
  enemyWarManagerStrategy->update();
  warManagerStrategy->update();
  if (warManagerEnabled)
    warManagerObject->onFrame();
  if (repairerManagerEnabled)
    repairerManagerObject->update();
  if (transportManagerEnabled)
    transportManagerObject->update();
  if (vultureManagerEnabled)
    vultureManager->update();
  if (sweepScanManagerEnabled)
    sweepScanManager->onFrame();
  if (bunkerManagerEnabled)
    bunkerManager->onFrame();
  if (adhocBuildOrderManagerEnabled)
    adhocBuildOrderManagerObject->onFrame();
  // Placed ahead of the construction, production and morph managers, so that what it hands them
  // can be taken up in the same frame.
  buildOrderManagerObject->update();
  constructionManager->update();
  productionManager->update();
  morphManager->update();
  buildingPlacerObject->update();
  defenseManagerObject->update();
  workerManager->update();
  workerProducer->onFrame();
  techManager->update();
  upgradeManager->update();
  supplyManager->update();
  scoutManagerObject->update();
  expansionManager->onFrame();
  microManager->onFrame();
  strategyManager->onFrame();
  // A manager added below this line would have its bids weighed only in the next frame.
  arbitrator->update();
}

void MainManager::drawBids()
{
  if (!bidOverlay)
    return;
  for (Unit* unit : ownUsableUnits)
  {
    // Units without a bid are skipped, so no text is drawn for them.
    if (!arbitrator->hasBid(unit))
      continue;
    const Position at = unit->getPosition();
    int y = at.y();
    int color = TextColorFirst;
    for (const auto& [bidder, bid] : arbitrator->getAllBidders(unit))
    {
      // The %c puts a colour byte in front of the text. The first bidder listed gets one colour
      // and the others the second, each 15 pixels lower: from y 200 the lines stand at 200, 215
      // and 230. The cast drops the fraction of the bid.
      Broodwar->drawTextMap(at.x(), y, "%c%s: %d", color, bidder->getShortName().c_str(), static_cast<int>(bid));
      color = TextColorNext;
      y += BidLineHeight;
    }
  }
}

// The unit events run even after the frame work has stopped, so the records stay true.
void MainManager::onUnitComplete(Unit* unit)
{
  autoObsObject->onUnitComplete(unit);
}

void MainManager::onUnitShow(Unit* unit)
{
  // Goes first because it creates or revives the unit's record, so the receivers below can already
  // look up its owner, type and position.
  gameStateObject->onUnitShow(unit);
  autoObsObject->onUnitShow(unit);
  warManagerObject->onUnitShow(unit);
  playerProfileObject->onUnitShow(unit);
  enemyProfileObject->onUnitShow(unit);
  // Follows the enemy profile, to which this strategy holds a pointer, so the profile has handled
  // the unit by then.
  enemyWarManagerStrategy->onUnitShow(unit);
  warManagerStrategy->onUnitShow(unit);
}

void MainManager::onUnitHide(Unit* unit)
{
  // First here too, so the place and frame at which the unit vanished are on record before the
  // others react. The enemy strategy gets no hide event and has to notice the change in its own
  // update.
  gameStateObject->onUnitHide(unit);
  autoObsObject->onUnitHide(unit);
  playerProfileObject->onUnitHide(unit);
  enemyProfileObject->onUnitHide(unit);
  warManagerObject->onUnitHide(unit);
}

void MainManager::onUnitDestroy(Unit* unit)
{
  autoObsObject->onUnitDestroy(unit);
  // The Arbitrator hears of the loss before the managers that bid through it do.
  arbitrator->onRemoveObject(unit);
  // These three are told only about own units, while the receivers below also get enemy and
  // neutral ones and must cope with units they never held.
  if (IUnitAgent::factory(unit, true)->isOwn())
  {
    constructionManager->onRemoveUnit(unit);
    productionManager->onRemoveUnit(unit);
    morphManager->onRemoveUnit(unit);
  }
  techManager->onRemoveUnit(unit);
  upgradeManager->onRemoveUnit(unit);
  workerManager->onRemoveUnit(unit);
  workerProducer->onUnitDestroy(unit);
  scoutManagerObject->onRemoveUnit(unit);
  repairerManagerObject->onRemoveUnit(unit);
  // This marks the record as dead. Receivers called earlier still find its alive flag set, and
  // those called later find it cleared, so moving a receiver across this line changes what it
  // sees.
  gameStateObject->onUnitDestroy(unit);
  playerProfileObject->onUnitDestroy(unit);
  enemyProfileObject->onUnitDestroy(unit);
  baseManagerObject->onRemoveUnit(unit);
  warManagerObject->onUnitDestroy(unit);
  transportManagerObject->onRemoveUnit(unit);
  vultureManager->onRemoveUnit(unit);
  // The defence manager is told through its revoke callback, with a bid of 0.0, and only about own
  // units.
  if (IUnitAgent::factory(unit, true)->isOwn())
    defenseManagerObject->onRevoke(unit, 0.0);
  expansionManager->onUnitDestroy(unit);
  microManager->onUnitDestroy(unit);
  // Last: every receiver above may still ask for the agent.
  eraseUnitAgent(unit);
}

void MainManager::removeUnitAgent(Unit* unit)
{
  // Drops the agent alone: no manager is told, and the unit's record in the game state stays.
  eraseUnitAgent(unit);
}

void MainManager::onGameEnd()
{
  // Both caches are written here because the destructor frees them without saving. The enabled
  // flag is not consulted, so distances learned before the frame work stopped are kept as well.
  saveWalkability(walkability);
  saveGroundDistances();
  // The agents and the expansion orders hold this match's units and base locations.
  clearUnitAgents();
  expansionOrderFrames.clear();
}
