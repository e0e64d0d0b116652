#pragma once
// The own bases: a base is recorded when an own Command Center stands at a base location,
// turns active once its depot is (nearly) complete and is given up when its depot is gone.
// The manager also counts the working bases, remembers when each base location was last seen,
// chooses and queues expansions, and keeps the border's own base locations in step.
#include "core/Declarations.h"
#include "core/UnitGroup.h"

#include <BWAPI.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

// One own base, made only by the base manager; it lives to the end of the match.
class Base
{
public:
  Base(BWTA::BaseLocation* location, int frame) : createdFrame(frame), baseLocation(location) {}

  // The mineral fields within 320 pixels of the base location; counts the rich ones.
  UnitGroup getUnitsNearby();
  // The own completed refineries within 320 pixels of the base location.
  UnitGroup getRefineriesNearby() const;

  int createdFrame;
  // Fields with more than 200 minerals by the last getUnitsNearby; 0 while fewer than 5.
  int richMineralCount = 0;
  BWTA::BaseLocation* baseLocation;
  BWAPI::Unit* resourceDepot = nullptr;
  // The depot is complete or has fewer than 250 frames to go.
  bool active = false;
};

class BaseManager
{
public:
  // With any argument null the manager keeps no pointers and does nothing.
  BaseManager(GameState* gameState, ConstructionManager* constructionManager, IPlayerProfileExt* playerProfileExt);
  ~BaseManager();
  BaseManager(const BaseManager&) = delete;
  BaseManager& operator=(const BaseManager&) = delete;

  // Every 4 frames: the bases refreshed, new ones recorded, visible locations stamped.
  void update();
  void refreshBases();
  // A null location records nothing.
  void addBase(BWTA::BaseLocation* location, bool updateBorder);
  // Null when the location has no base.
  Base* getBase(BWTA::BaseLocation* location) const;
  std::set<Base*> getActiveBases() const;
  BWTA::BaseLocation* getBaseLocationOfDepot(BWAPI::Unit* depot) const;
  // Queues one Command Center at the best free base location; nothing when there is none.
  void expand(int priority);
  // An own depot destroyed: a completed one gives its base up, an unfinished one only its depot.
  void onRemoveUnit(BWAPI::Unit* unit);
  // A frame of -1 stores the current frame.
  void setBaseLocationFrame(BWTA::BaseLocation* location, int frame);
  // A base location not looked at for more than 2400 frames, drawn at random; null when the
  // draw finds none.
  BWTA::BaseLocation* getRandomBaseToScan();
  // Each location in turn with chance 1/40, round and round; null without base locations.
  BWTA::BaseLocation* pickRandomBaseLocation();

  std::set<Base*> bases;
  // Set after construction.
  BuildOrderManager* buildOrderManager = nullptr;
  BorderManager* borderManager = nullptr;
  std::map<BWTA::BaseLocation*, Base*> basesByLocation;
  // The last frame each base location's tile was visible.
  std::map<BWTA::BaseLocation*, int> lastSeenFrame;
  // Active bases with a Command Center and rich minerals, by the last refreshBases.
  int baseCount = 0;

private:
  // Leaves every container and the border; the object stays until the manager goes.
  void dropBase(Base* base);
  // Of the own Command Centers, those within 400 pixels of the location.
  static UnitGroup commandCentersNear(const UnitGroup& centers, BWTA::BaseLocation* location);
  BWAPI::UnitType depotType() const;
  bool hasResourcesNear(BWTA::BaseLocation* location) const;

  GameState* gameState = nullptr;
  ConstructionManager* constructionManager = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
  std::vector<std::unique_ptr<Base>> ownedBases;
};

extern BaseManager* baseManager;
// The frame each base location was last expanded to; emptied at match end.
extern std::map<BWTA::BaseLocation*, int> expansionOrderFrames;
