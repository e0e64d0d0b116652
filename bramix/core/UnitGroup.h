#pragma once
// A group of units in the order they were appended, duplicates allowed; the pointers belong to
// the game and are never null. Every selection, set operation and query leaves the group as it
// was and returns a new group or a value; callers rely on the order and the duplicates kept.
#include <BWAPI.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <vector>

namespace BWTA
{
class Region;
}

class IFilterUnitAgent;

class UnitGroup
{
public:
  using const_iterator = std::vector<BWAPI::Unit*>::const_iterator;

  std::size_t size() const { return units.size(); }
  bool empty() const { return units.empty(); }
  BWAPI::Unit* operator[](std::size_t i) const { return units[i]; }
  const_iterator begin() const { return units.begin(); }
  const_iterator end() const { return units.end(); }
  void push_back(BWAPI::Unit* unit) { units.push_back(unit); }
  void clear() { units.clear(); }

  // ---- Set operations and single units ----
  // The other group, then this group's units that the other lacks (each occurrence).
  UnitGroup operator+(const UnitGroup& other) const;
  // One occurrence taken out per unit of the other group.
  UnitGroup removeUnits(const UnitGroup& other) const;
  // Every occurrence of the unit taken out.
  UnitGroup without(BWAPI::Unit* unit) const;
  UnitGroup first(int count) const;
  BWAPI::Unit* last() const;
  // Earlier units are somewhat likelier; one unit is returned without a draw.
  BWAPI::Unit* getRandom() const;
  // By ground, units without a ground path to the position are passed over; ties keep the
  // earlier unit.
  BWAPI::Unit* getNearest(bool byGround, BWAPI::Position position) const;
  // The mean of the known positions; one unit gives its position as it is.
  BWAPI::Position getCenter() const;

  // ---- Filter numbers: 1..217 name a test, a negative number negates, others fail ----
  static bool passesFilter(BWAPI::Unit* unit, int filter);
  // The units that pass at least one of the numbers.
  UnitGroup operator()(int a) const;
  UnitGroup operator()(int a, int b) const;
  UnitGroup operator()(int a, int b, int c) const;
  UnitGroup operator()(int a, int b, int c, int d) const;
  UnitGroup operator()(int a, int b, int c, int d, int e, int f) const;
  // The units that pass none of the numbers.
  UnitGroup exclude(int a) const;
  UnitGroup exclude(int a, int b) const;
  UnitGroup exclude(int a, int b, int c) const;
  UnitGroup exclude(int a, int b, int c, int d) const;
  UnitGroup exclude(int a, int b, int c, int d, int e) const;

  // ---- Attributes (0..44, others read 0), relations (0..6, others the unit itself) ----
  static double attributeValue(int attribute, BWAPI::Unit* unit);
  static BWAPI::Unit* relatedUnit(int relation, BWAPI::Unit* unit);
  // The units whose attribute, truncated, compares with the value as the text ("=", "==",
  // "<=", ">=", "<", "!=", "<>", ">") says; any other text keeps nothing.
  UnitGroup operator()(int attribute, const char* comparison, int value) const;
  UnitGroup operator()(int relation, BWAPI::Unit* target) const;
  // The units whose agent the filter answers false for.
  UnitGroup operator()(IFilterUnitAgent* filter) const;

  // ---- Fixed selections ----
  UnitGroup mechAndShips() const;
  UnitGroup armyUnits(int a, int b) const;
  UnitGroup heavyTargets() const;
  UnitGroup groundCombatUnits() const;
  UnitGroup usableUnits() const;
  UnitGroup excludeBuildingsAnd(int a, int b, int c, int d, int e) const;
  UnitGroup ofOrder(BWAPI::Order order) const;
  // Mode 0: standing on the tile; mode 2: heading for it; any other mode: none.
  UnitGroup atTile(int mode, int tileX, int tileY) const;
  UnitGroup ofType(BWAPI::UnitType type) const;
  UnitGroup withAddon(BWAPI::UnitType type) const;

  // ---- Places (pixels; a radius is inclusive) ----
  UnitGroup inRadius(int radius, bool firstOnly, BWAPI::Position position) const;
  UnitGroup inRadiusOfUnit(int radius, BWAPI::Unit* unit) const;
  UnitGroup outsideRadius(int radius, int x, int y) const;
  UnitGroup nearInitialPosition(int x, int y) const;
  UnitGroup inWeaponRangeOf(BWAPI::Unit* unit) const;
  UnitGroup inRegion(BWTA::Region* region) const;
  UnitGroup notInRegion(BWTA::Region* region) const;
  int countInRadius(int radius, int x, int y, bool firstOnly) const;
  int countInRadiusOfUnit(BWAPI::Unit* unit, int radius, bool firstOnly) const;
  // Pairs (this group's unit, the other's unit) in the first's weapon range.
  int countInWeaponRange(bool firstOnly, UnitGroup other) const;
  // Supply, doubled as the game counts it.
  int sumAgentValue() const;
  // Over the reachable ones of the first 15 units; -1 when none is, 0 for an empty group.
  double averageGroundDistanceTo(int tileX, int tileY) const;

  // ---- Simple orders: true when every unit took the command; every unit is commanded ----
  bool attack(int x, int y) const;
  bool rightClick(int x, int y) const;
  bool train(BWAPI::UnitType type) const;
  bool stop() const;
  bool holdPosition() const;
  bool unloadAll() const;
  // Cancels the second entry of each training queue.
  bool cancelTrain() const;
  // Holds every unit that has neither an order target nor a target of a known type.
  void holdPositionIfUntargeted() const;

  // ---- Movement orders ----
  // Every 12 frames: near the target the group attack-moves in; on the way, leaders wait for
  // the rest and lone runners step back towards the fallback.
  static void swarmTowardsHome(UnitGroup& units, int idleRange, BWAPI::Position target, BWAPI::Position fallback);
  // Ground units stop every 1200 frames; otherwise each unit heads for a random point of the
  // map at most once in 72 frames.
  void regroup() const;
  // About one unit in ten holds its position.
  void holdPositionRandomly() const;
  // Each supporter follows an army unit within 450, in turn; false when one is left unplaced.
  bool supportFollowArmy(bool moveWhenUnneeded, bool bionic, BWAPI::Position home) const;
  // Units with fewer than three own units beside them stop.
  void stopIfIsolated() const;

  // ---- Support orders: each unit is looked at once in 24 frames at most ----
  // SCVs repair the damaged SCVs right beside them; true while a repair is under way.
  bool repairDamaged() const;
  // Medics under fire step back to the fighters when none is close.
  void retreatToNearbyFighters() const;
  // Medics walk to the nearest reachable wounded organic unit.
  void healNearbyWounded() const;

  // ---- Spells: at most one cast per caster and call ----
  void castOpticalFlare() const;
  void castIrradiate() const;
  void castEmpShockwave() const;
  void castDefensiveMatrix() const;
  void castYamatoGun() const;
  void castLockdown() const;
  // Ghosts cloak while a nuke is ready, then paint a strike on a crowded target.
  void launchNuke() const;

  // ---- Cloak, scans, stims and bunkers ----
  void cloakWhenTargeted() const;
  void decloakWhenSafe() const;
  // This group: hidden enemy units; a Comsat Station scans one an own fighter could hit.
  void scanCloakedEnemies() const;
  void useStimPacks() const;
  void loadIntoBunkers() const;

private:
  template <typename Keep> UnitGroup where(Keep keep) const;
  UnitGroup passingAny(std::initializer_list<int> filters) const;
  UnitGroup passingNone(std::initializer_list<int> filters) const;

  std::vector<BWAPI::Unit*> units;
};

inline bool contains(const UnitGroup& group, BWAPI::Unit* unit)
{
  return std::find(group.begin(), group.end(), unit) != group.end();
}

// Some unit of the group within `radius` pixels of `at`.
inline bool anyWithin(const UnitGroup& group, int radius, BWAPI::Position at)
{
  return group.countInRadius(radius, at.x(), at.y(), true) > 0;
}

template <typename Keep> UnitGroup UnitGroup::where(Keep keep) const
{
  UnitGroup kept;
  for (BWAPI::Unit* unit : units)
    if (keep(unit))
      kept.units.push_back(unit);
  return kept;
}

// Units the spell orders hold engaged (1) or have released (0).
extern std::map<BWAPI::Unit*, int> engagedUnits;
// Frees every engaged unit.
void clearTrackedTargets();
// Forgets what the group orders remember of units, frames and places (when each unit was last
// ordered, the follow rotation, recent scans and casts), engaged units too: they belong to a
// match that has ended.
void clearUnitOrderMemory();
void clearMovementOrderMemory();
void clearAbilityOrderMemory();
void clearSpellOrderMemory();
void clearSupportOrderMemory();
