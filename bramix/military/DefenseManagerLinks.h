#pragma once
// What the defense manager reads of the border, base, vulture and repairer managers and sends
// to the allies, in one place. A missing manager (a null pointer) answers as at a match start:
// no border, no bases, no raiders, no mine runs, no repairers.
#include "core/Declarations.h"
#include "core/UnitGroup.h"

#include <BWAPI.h>

#include <set>
#include <string>

class Base;
class IUnitAgent;

// The chokepoints on the border of the own territory.
std::set<BWTA::Chokepoint*> getBorderChokepoints(BorderManager* borderManager);
std::set<Base*> getActiveBasesOf(BaseManager* baseManager);
BWTA::BaseLocation* getBaseLocationOf(Base* base);
// The mineral fields within 320 pixels of the base.
UnitGroup getUnitsNearBase(Base* base);
// A Vulture out raiding.
bool isVultureScoutAggressor(VultureManager* vultureManager, IUnitAgent* agent);
// The frame of the unit's last mine-run order; 0 for none.
int getVultureOrderFrame(VultureManager* vultureManager, BWAPI::Unit* unit);
unsigned int getWantedRepairers(RepairerManager* repairerManager);
void setWantedRepairers(RepairerManager* repairerManager, unsigned int count);
// Kind 0: defending at the tile; kind 2: called off. Only while the ally chat is on.
void sendAllyMessage(int kind, BWAPI::TilePosition tile);
