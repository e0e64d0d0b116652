/*
 * Runs the match: it holds the players and units and advances them one frame at a time. Players
 * are added first; start() then appends the neutral player, places the units and fills the enemy
 * table. Each step() applies the waiting commands, lets the rule modules work on the shared units
 * in a fixed order, then brings counts, creep and vision up to date and tests for the end. A
 * unit's id is its index in units_, while live_ lists the ids to walk, with the dead kept until
 * the next step begins.
 */
#include "bwsim/World.h"

#include "bwsim/Abilities.h"
#include "bwsim/Combat.h"
#include "bwsim/Construction.h"
#include "bwsim/Economy.h"
#include "bwsim/Flight.h"
#include "bwsim/Hangar.h"
#include "bwsim/Merge.h"
#include "bwsim/Movement.h"
#include "bwsim/Production.h"
#include "bwsim/Research.h"

#include <BWAPI/PlayerType.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace BWAPI;

namespace bwsim
{
namespace
{
constexpr int kUnitTypeCount = 256;
constexpr int kTechCount = 64;
constexpr int kUpgradeCount = 64;

// Gives -1 for a race without a supply pool of its own, so callers must test the result before
// using it as an index.
int raceIndex(Race race)
{
  int id = race.getID();
  return id >= 0 && id < kSupplyRaces ? id : -1;
}
}  // namespace

World::World(Terrain terrain, uint32_t seed) : terrain_(std::move(terrain)), rng_(seed)
{
  // Reads the member terrain_, because the parameter has already been moved from.
  creep_.init(terrain_.width(), terrain_.height());
  navigation_.finder.init(terrain_);
}

// The returned slot indexes both players_ and setups_. The neutral player that start() appends has
// no setup, so setups_ may only be read for slots below it.
int World::addPlayer(const PlayerSetup& setup)
{
  if (started_)
    throw std::logic_error("World::addPlayer after start");
  PlayerState p;
  p.name = setup.name.empty() ? "Player " + std::to_string(players_.size() + 1) : setup.name;
  p.race = setup.race;
  p.observer = setup.observer;
  players_.push_back(p);
  setups_.push_back(setup);
  return static_cast<int>(players_.size()) - 1;
}

// The order matters here: forces and the neutral player come first, then the arrays sized per
// player, then the units, and last the counts, creep and vision that are worked out from those
// units.
void World::start()
{
  if (started_)
    return;
  // Forces: one per team, "Observers" for the observers, none for players alone.
  for (int slot = 0; slot < playerCount(); ++slot)
  {
    const PlayerSetup& s = setups_[slot];
    // The name doubles as the key that groups players: two slots with team 0 both become "Team 1"
    // and share a force. An observer goes to "Observers" whatever its team.
    std::string name = s.observer ? "Observers" : s.team >= 0 ? "Team " + std::to_string(s.team + 1) : "";
    if (name.empty())
      continue;
    auto it = std::find_if(forces_.begin(), forces_.end(), [&](const ForceState& f) { return f.name == name; });
    if (it == forces_.end())
    {
      forces_.push_back(ForceState{name, {}});
      it = forces_.end() - 1;
    }
    it->players.push_back(slot);
    players_[slot].force = static_cast<int>(it - forces_.begin());
  }
  PlayerState neutral;
  neutral.name = "Neutral";
  neutral.race = Races::None;
  neutral.playerType = PlayerTypes::Neutral.getID();
  neutral.neutral = true;
  players_.push_back(neutral);
  for (PlayerState& p : players_)
  {
    // count() indexes these arrays by type id, so they must have their full size before the first
    // recount.
    p.researched.assign(kTechCount, 0);
    p.researching.assign(kTechCount, 0);
    p.upgradeLevel.assign(kUpgradeCount, 0);
    p.upgrading.assign(kUpgradeCount, 0);
    p.completedCount.assign(kUnitTypeCount, 0);
    p.incompleteCount.assign(kUnitTypeCount, 0);
    p.requirementCount.assign(kUnitTypeCount, 0);
    p.refineriesLost.assign(kUnitTypeCount, 0);
  }
  // Comes after the neutral player is added, so that the neutral slot has its layers too.
  vision_.init(playerCount(), terrain_.width(), terrain_.height());

  for (const PlacedUnit& r : terrain_.resources)
  {
    int id = createAtTile(UnitType(r.typeId), neutralPlayer(), r.tile.x, r.tile.y);
    units_[id].resources = units_[id].initialResources = r.amount;
    units_[id].resourceGroup = r.group;
  }
  for (const PlacedUnit& n : terrain_.neutrals)
  {
    // A neutral with a centre is placed by that pixel, any other by its top left tile.
    if (n.centerX >= 0)
      createUnit(UnitType(n.typeId), neutralPlayer(), n.centerX, n.centerY);
    else
      createAtTile(UnitType(n.typeId), neutralPlayer(), n.tile.x, n.tile.y);
  }

  // Start locations go to the playing slots in slot order.
  size_t nextStart = 0;
  for (int slot = 0; slot < neutralPlayer(); ++slot)
  {
    if (players_[slot].observer)
      continue;
    if (nextStart < terrain_.starts.size())
    {
      players_[slot].startX = terrain_.starts[nextStart].x;
      players_[slot].startY = terrain_.starts[nextStart].y;
      ++nextStart;
    }
    players_[slot].minerals = players_[slot].gatheredMinerals = 50;
    if (players_[slot].race == Races::Random)
    {
      // The seeded generator picks, so the same seed gives the same races.
      static const Race kRaces[] = {Races::Zerg, Races::Terran, Races::Protoss};
      // Each random slot draws once, in slot order, before its start units are made, since the
      // race decides which depot and workers those are.
      players_[slot].race = kRaces[rng_() % 3];
      players_[slot].randomRace = true;
    }
    if (setups_[slot].startUnits && players_[slot].startX >= 0)
      createStartUnits(slot);
  }
  std::vector<int> sides;
  for (int slot = 0; slot < neutralPlayer(); ++slot)
    if (!players_[slot].observer)
    {
      // Adding 1000 keeps team numbers apart from slot numbers. Teams 0 and 0 plus a player
      // without a team in slot 2 give the sides 1000 and 2, so two sides start.
      int side = setups_[slot].team >= 0 ? 1000 + setups_[slot].team : slot;
      if (std::find(sides.begin(), sides.end(), side) == sides.end())
        sides.push_back(side);
    }
  sidesAtStart_ = static_cast<int>(sides.size());
  enemies_.resize(players_.size() * players_.size());
  // Fills a square table with the row for a and the column for b, once the races, forces and slots
  // are settled.
  for (int a = 0; a < playerCount(); ++a)
    for (int b = 0; b < playerCount(); ++b)
      enemies_[a * playerCount() + b] = enemyByRules(a, b);
  // Must be set before recount(), which returns at once while the match has not started, and after
  // the units are placed, since createUnit() marks them as present at the start while it is still
  // false.
  started_ = true;
  recount();
  creep_.fill(*this);
  vision_.update(*this);
  // The 4 by 3 tiles of the start location are explored even for a player who was given no start
  // units.
  for (int slot = 0; slot < neutralPlayer(); ++slot)
    if (players_[slot].startX >= 0)
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          vision_.explore(slot, players_[slot].startX + dx, players_[slot].startY + dy);
}

// Needs the slot's race already resolved and its start position set. The four workers stand at
// -36, -12, 12 and 36 pixels from the depot's centre, so the row is centred below it.
void World::createStartUnits(int slot)
{
  PlayerState& p = players_[slot];
  Race race = p.race;
  int depot = createAtTile(race.getCenter(), slot, p.startX, p.startY);
  const UnitState& d = units_[depot];
  UnitType worker = race.getWorker();
  // The workers stand in a row below the depot, the Overlord above it.
  for (int i = 0; i < 4; ++i)
    createUnit(worker, slot, d.x() - 36 + i * 24, d.bottom() + worker.dimensionUp() + 8);
  if (race == Races::Zerg)
  {
    createUnit(UnitTypes::Zerg_Overlord, slot, d.x(), d.top() - 40);
    production::spawnLarvae(*this, depot, production::kMaxLarvae);
  }
}

// A player counts as its own ally, the neutral player and observers included, because that test
// comes first. Otherwise both must share a force, and two players without one (force below 0) are
// not allied.
bool World::isAlly(int a, int b) const
{
  if (a == b)
    return true;
  if (a < 0 || b < 0 || a >= playerCount() || b >= playerCount())
    return false;
  const PlayerState& pa = players_[a];
  const PlayerState& pb = players_[b];
  if (pa.neutral || pb.neutral || pa.observer || pb.observer)
    return false;
  return pa.force >= 0 && pa.force == pb.force;
}

// Not the plain opposite of isAlly(): the neutral player and observers are neither allies nor
// enemies of anyone else.
bool World::enemyByRules(int a, int b) const
{
  if (a == b || a < 0 || b < 0 || a >= playerCount() || b >= playerCount())
    return false;
  const PlayerState& pa = players_[a];
  const PlayerState& pb = players_[b];
  if (pa.neutral || pb.neutral || pa.observer || pb.observer)
    return false;
  return !isAlly(a, b);
}

// Appends to units_, live_ and counted_ together, so the new id is the index into both units_ and
// counted_. The new unit enters the player's counts only at the next recount().
int World::createUnit(UnitType type, int player, int x, int y, bool completed)
{
  UnitState u;
  u.id = static_cast<int>(units_.size());
  u.type = type;
  u.player = player;
  // Positions are kept in 1/256 of a pixel, so that slow movement can add up between whole pixels.
  u.x256 = x * 256;  // x may be off the map to the left; shifting a negative is undefined
  u.y256 = y * 256;
  u.completed = completed;
  u.createdFrame = frame_;
  u.changedFrame = frame_;
  int maxHp = std::max(1, type.maxHitPoints());
  // Hit points are also kept in 1/256. An unfinished unit starts with a tenth of them but at least
  // one: with a maximum of 40 that is 10240 / 10 = 1024, or 4 hit points.
  u.hp256 = completed ? maxHp << 8 : std::max(256, (maxHp << 8) / 10);
  u.shields = completed ? type.maxShields() : 0;
  u.energy = std::min(50, type.maxEnergy());
  u.initialType = type;
  u.initialX = x;
  u.initialY = y;
  u.initialHitPoints = maxHp;
  u.presentAtStart = !started_;
  u.targetX = x;
  u.targetY = y;
  if (type == UnitTypes::Zerg_Larva)
    u.order = Orders::Larva;
  else if (type.isBuilding() || type.isResourceContainer() || players_[player].neutral)
    u.order = completed ? Orders::Nothing : Orders::IncompleteBuilding;
  else
    u.order = Orders::PlayerGuard;
  if (type.isResourceDepot() && type.getRace() == Races::Zerg)
    u.larvaTimer = production::kLarvaFrames;
  // Lets checkMatchEnd() tell a player who lost all buildings from one who never had any. An
  // unfinished building counts as well.
  if (type.isBuilding() && !players_[player].neutral)
    players_[player].hadBuilding = true;
  units_.push_back(u);
  live_.push_back(u.id);
  ++placements_;
  // The new id is the highest so far, so adding it at the end keeps geyserIds_ sorted for the
  // search in changeType().
  if (type == UnitTypes::Resource_Vespene_Geyser)
    geyserIds_.push_back(u.id);
  // A blank key marks the unit as not counted yet, so the first recount() has nothing to take away
  // for it.
  counted_.emplace_back();
  return u.id;
}

// Turns the top left tile into the centre pixel: a 4 by 3 building at tile (10, 20) gets 320 + 64
// = 384 and 640 + 48 = 688.
int World::createAtTile(UnitType type, int player, int tileX, int tileY, bool completed)
{
  return createUnit(type, player, tileX * 32 + type.tileWidth() * 16, tileY * 32 + type.tileHeight() * 16,
                    completed);
}

// First cuts the links other units hold to this one, then kills what must go down with it, and
// last marks it dead or, for a refinery, turns it back into a geyser. It calls itself for trainees
// and hangar units; live_ is not shortened on the way, so the loops over it stay valid.
void World::killUnit(int id)
{
  UnitState& u = units_[id];
  // A second call for the same unit does nothing, which keeps its death frame as first set.
  if (!u.alive)
    return;
  // Workers inside a refinery and trainees inside a producer go with it or come out.
  for (int otherId : live())
  {
    UnitState& other = units_[otherId];
    if (!other.alive || other.id == id)
      continue;
    // Workers of a lost resource: the trip rules send them on or idle them next step.
    if (other.gatherResource == id && other.inside)
      other.inside = false;
    // Links are plain ids and the entry in units_ stays after death, so a link left standing would
    // go on naming the dead unit.
    if (other.hatchery == id)
      other.hatchery = kNoUnit;
    if (other.buildUnit == id)
      other.buildUnit = kNoUnit;
    if (other.target == id)
      other.target = kNoUnit;
    if (other.orderTarget == id)
      other.orderTarget = kNoUnit;
    if (other.addon == id)
      other.addon = kNoUnit;
    if (other.rallyUnit == id)
      other.rallyUnit = kNoUnit;
  }
  if (u.gatheredBy != kNoUnit)
    u.gatheredBy = kNoUnit;
  // Frees the resource this worker was gathering, but only if the resource still names this
  // worker; another may have taken its place.
  if (u.gatherResource != kNoUnit && validUnit(u.gatherResource) && units_[u.gatherResource].gatheredBy == id)
    units_[u.gatherResource].gatheredBy = kNoUnit;
  // Only a trainee still inside dies with its producer. That call also clears this unit's
  // buildUnit, through the link loop above.
  if (u.queueSize > 0 && u.buildUnit != kNoUnit && units_[u.buildUnit].inside)
    killUnit(u.buildUnit);
  if (u.addonParent != kNoUnit && validUnit(u.addonParent) && units_[u.addonParent].addon == id)
    units_[u.addonParent].addon = kNoUnit;
  // Interceptors and Scarabs go down with their Carrier or Reaver.
  for (int otherId : live())
    if (units_[otherId].alive && units_[otherId].hangar == id)
      killUnit(otherId);

  if (u.type.isRefinery())
  {
    // The geyser is the same unit: it goes back to the neutral player, with the gas left.
    ++u.refineryDeaths;
    // The loss is booked under the old owner and the old type, so this has to come before
    // changeOwner() and changeType().
    ++players_[u.player].refineriesLost[u.type.getID()];
    u.deathFrame = frame_;
    changeOwner(id, neutralPlayer());
    changeType(id, UnitTypes::Resource_Vespene_Geyser);
    u.completed = true;
    // Uses the geyser's maximum, since the type has already changed by now.
    u.hp256 = std::max(1, u.type.maxHitPoints()) << 8;
    u.order = Orders::Nothing;
    u.buildUnit = kNoUnit;
    u.remainingBuildTime = 0;
    u.queueSize = 0;
    recount();
    // Returns with alive still true: the unit keeps its id and its place in live_.
    return;
  }
  u.alive = false;
  u.deathFrame = frame_;
  u.moving = false;
  u.inside = false;
  // The count sees alive as false and takes the unit out of its player's totals.
  recount();
}

// Does not recount; the totals follow at the next recount(), which notices that the unit's key has
// changed.
void World::changeType(int id, UnitType type)
{
  units_[id].type = type;
  units_[id].changedFrame = frame_;
  ++placements_;
  if (type == UnitTypes::Resource_Vespene_Geyser)
  {
    // An id stays in geyserIds_ while a refinery stands on the geyser, so when the geyser comes
    // back the search finds it and adds no duplicate.
    auto at = std::lower_bound(geyserIds_.begin(), geyserIds_.end(), id);
    if (at == geyserIds_.end() || *at != id)
      geyserIds_.insert(at, id);
  }
}

// Like changeType(), leaves the totals to the next recount(), which takes the unit from the old
// owner and adds it to the new one.
void World::changeOwner(int id, int player)
{
  units_[id].player = player;
  units_[id].changedFrame = frame_;
  if (units_[id].type.isBuilding() && !players_[player].neutral)
    players_[player].hadBuilding = true;
}

void World::setPosition(int id, int x, int y)
{
  units_[id].x256 = x << 8;
  units_[id].y256 = y << 8;
  ++placements_;
}

// Subtracts without testing, so the caller has to make sure through checkCost() that the player
// can pay.
void World::charge(int player, int minerals, int gas)
{
  players_[player].minerals -= minerals;
  players_[player].gas -= gas;
  players_[player].spentMinerals += minerals;
  players_[player].spentGas += gas;
}

// Refunds have totals of their own and leave the spent totals as they were; net spending is spent
// minus refunded.
void World::refund(int player, int minerals, int gas)
{
  players_[player].minerals += minerals;
  players_[player].gas += gas;
  players_[player].refundedMinerals += minerals;
  players_[player].refundedGas += gas;
}

// A race without a supply pool gets the full cap. The result can be negative when a player has
// lost supply providers.
int World::freeSupply(int player, Race race) const
{
  int r = raceIndex(race);
  if (r < 0)
    return kSupplyCap;
  return players_[player].supplyTotal[r] - players_[player].supplyUsed[r];
}

// The committed budget is set aside before comparing: with 100 minerals, 50 of them committed, a
// cost of 75 fails since 50 < 75. Minerals are tested first, then gas, then supply, and the first
// shortage is the one reported. A cost without supply passes even when the player is over the
// limit.
BWAPI::Error World::checkCost(int player, int minerals, int gas, int supply, Race race,
                              const Budget& committed) const
{
  const PlayerState& p = players_[player];
  if (p.minerals - committed.minerals < minerals)
    return Errors::Insufficient_Minerals;
  if (p.gas - committed.gas < gas)
    return Errors::Insufficient_Gas;
  if (supply > 0 && freeSupply(player, race) - committed.supply < supply)
    return Errors::Insufficient_Supply;
  return Errors::None;
}

bool World::hasRequirement(int player, UnitType type) const
{
  int id = type.getID();
  return id >= 0 && id < kUnitTypeCount && players_[player].requirementCount[id] > 0;
}

// Takes a snapshot of what count() needs from a unit. A dead unit's key keeps the initial values
// in its other fields, so later changes to a dead unit do not make its key differ.
World::CountKey World::countKey(const UnitState& u)
{
  CountKey k;
  k.alive = u.alive;
  if (!u.alive)
    return k;
  k.completed = u.completed;
  // True while the first entry of the queue has no unit of its own yet.
  k.waiting = u.buildUnit == kNoUnit;
  k.player = u.player;
  k.type = u.type.getID();
  k.buildType = u.buildType.getID();
  k.morphFrom = u.morphFrom.getID();
  k.queueSize = u.queueSize;
  for (int i = 0; i < u.queueSize && i < kQueueSize; ++i)
    k.queue[i] = u.queue[i].getID();
  return k;
}

// Adds a key's share to the totals with sign 1 and takes the same share out with -1. It must
// depend on the key and on fixed type data alone; anything else it read could change in between,
// and the totals would drift.
void World::count(const CountKey& k, int sign)
{
  if (!k.alive || k.player < 0 || k.type < 0 || k.type >= kUnitTypeCount)
    return;
  PlayerState& p = players_[k.player];
  const UnitType type(k.type);
  (k.completed ? p.completedCount : p.incompleteCount)[k.type] += sign;
  const int r = raceIndex(type.getRace());
  if (r >= 0)
  {
    // An egg uses the supply of what it is morphing into, so buildType has to be part of the key.
    const bool egg = type == UnitTypes::Zerg_Egg || type == UnitTypes::Zerg_Lurker_Egg || type == UnitTypes::Zerg_Cocoon;
    p.supplyUsed[r] += sign * (egg ? production::morphSupply(UnitType(k.buildType)) : type.supplyRequired());
    if (k.completed)
    {
      const UnitType from(k.morphFrom);
      // While a building morphs it provides the supply of the type it came from.
      supplyProvided_[k.player][r] += sign * (from != UnitTypes::None ? from.supplyProvided() : type.supplyProvided());
    }
    // Queued trainees that have not started yet.
    for (int i = 1; i < k.queueSize; ++i)
    {
      const UnitType queued(k.queue[i]);
      const int qr = raceIndex(queued.getRace());
      p.supplyUsed[qr >= 0 ? qr : r] += sign * queued.supplyRequired();
    }
    // The first entry counts here only until its unit exists, because that unit then counts
    // itself. Three queued Marines at 2 supply use 4 + 2 = 6 before the first starts, and 4 from
    // the queue plus 2 from the unit afterwards.
    if (k.queueSize > 0 && k.waiting)
      p.supplyUsed[r] += sign * UnitType(k.queue[0]).supplyRequired();
  }
  if (k.completed)
  {
    // A building in the middle of a morph still counts as what it was.
    const UnitType meets = k.morphFrom != UnitTypes::None ? UnitType(k.morphFrom) : type;
    // A higher form also meets the requirements for its lower ones: a finished Hive adds one each
    // to Hive, Lair and Hatchery.
    p.requirementCount[meets.getID()] += sign;
    if (meets == UnitTypes::Zerg_Lair || meets == UnitTypes::Zerg_Hive)
      p.requirementCount[UnitTypes::Zerg_Hatchery.getID()] += sign;
    if (meets == UnitTypes::Zerg_Hive)
      p.requirementCount[UnitTypes::Zerg_Lair.getID()] += sign;
    if (meets == UnitTypes::Zerg_Greater_Spire)
      p.requirementCount[UnitTypes::Zerg_Spire.getID()] += sign;
  }
}

// Updates the totals by difference: for each unit whose key has changed, the old share goes out
// and the new one comes in. It can therefore be called often, and a call with nothing changed
// leaves the totals alone.
void World::recount()
{
  if (!started_)
    return;
  supplyProvided_.resize(players_.size());
  counted_.resize(units_.size());
  // A unit that died since the last count is still in the list: the list shrinks only as a
  // frame begins, after the count that saw the death.
  for (int id : live())
  {
    const CountKey key = countKey(units_[id]);
    CountKey& was = counted_[id];
    if (key == was)
      continue;
    count(was, -1);
    count(key, 1);
    was = key;
  }
  // Only the published total is capped. The full sum stays in supplyProvided_, so a player above
  // the cap who loses a provider drops below it only when the sum really does.
  for (size_t slot = 0; slot < players_.size(); ++slot)
    for (int r = 0; r < kSupplyRaces; ++r)
      players_[slot].supplyTotal[r] = std::min(supplyProvided_[slot][r], kSupplyCap);
#ifdef BWSIM_SELF_CHECKS
  checkCountsUnmoved();
#endif
}

void World::checkCountsUnmoved() const
{
  const std::vector<PlayerState> fresh = countedAfresh();
  for (size_t slot = 0; slot < players_.size(); ++slot)
  {
    const PlayerState &a = players_[slot], &b = fresh[slot];
    if (a.supplyUsed != b.supplyUsed || a.supplyTotal != b.supplyTotal || a.completedCount != b.completedCount ||
        a.incompleteCount != b.incompleteCount || a.requirementCount != b.requirementCount)
      throw std::logic_error("World: the kept counts differ from a fresh count at frame " + std::to_string(frame_));
  }
}

// Runs count() in a throwaway world of one tile, so this world's totals stay untouched. It walks
// all of units_, since count() skips the dead.
std::vector<PlayerState> World::countedAfresh() const
{
  World copy(Terrain(1, 1));
  copy.players_ = players_;
  copy.started_ = true;
  for (PlayerState& p : copy.players_)
  {
    p.supplyUsed.fill(0);
    std::fill(p.completedCount.begin(), p.completedCount.end(), 0);
    std::fill(p.incompleteCount.begin(), p.incompleteCount.end(), 0);
    std::fill(p.requirementCount.begin(), p.requirementCount.end(), 0);
  }
  copy.supplyProvided_.assign(players_.size(), {});
  for (const UnitState& u : units_)
    copy.count(countKey(u), 1);
  for (size_t slot = 0; slot < players_.size(); ++slot)
    for (int r = 0; r < kSupplyRaces; ++r)
      copy.players_[slot].supplyTotal[r] = std::min(copy.supplyProvided_[slot][r], kSupplyCap);
  return copy.players_;
}

// Only queues the command; it takes effect at the start of the next step().
void World::submit(const Command& command)
{
  pending_.push_back(command);
}

void World::submitChat(int player, bool toAllies, const std::string& text)
{
  chat_.push_back(ChatLine{frame_, player, toAllies, text});
}

// Lines are stamped with the current frame as they are added, so they stand in frame order and the
// old ones form a run at the front.
void World::forgetChatBefore(int frame)
{
  auto kept = std::find_if(chat_.begin(), chat_.end(), [frame](const ChatLine& c) { return c.frame >= frame; });
  chat_.erase(chat_.begin(), kept);
}

// Advances one frame. The order of the calls is part of the rules: the same commands in another
// order could give another match.
void World::step()
{
  if (!started_)
    start();
  // Goes first, so that all that happens in this step carries the new frame number.
  ++frame_;
  // Dead units leave the list only here, after the recount that took them out of the totals.
  // Removing them earlier would leave their share counted for good.
  live_.erase(std::remove_if(live_.begin(), live_.end(), [this](int id) { return !units_[id].alive; }), live_.end());
  // Player-slot order, then submission order: the same everywhere whatever the timing.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Command& a, const Command& b) { return a.player < b.player; });
  std::vector<Command> batch;
  // Swapping empties pending_ first, so a command submitted while the batch is being applied waits
  // for the next step.
  batch.swap(pending_);
  commandsCounted_ = false;
  for (const Command& c : batch)
    apply(c);

  production::step(*this);
  research::step(*this);
  construction::step(*this);
  economy::step(*this);
  abilities::step(*this);
  movement::step(*this);
  flight::step(*this);
  merge::step(*this);
  hangar::step(*this);
  abilities::detect(*this);
  combat::step(*this);
  // Picks up changes the modules made without a count of their own. Creep, vision and the end test
  // then work from the finished frame.
  recount();
  creep_.step(*this);
  vision_.update(*this);
  checkMatchEnd();
}

// Marks players defeated, then counts the sides still in play. Defeat is final: a defeated player
// is skipped from then on, even if it gains a building later.
void World::checkMatchEnd()
{
  if (over_)
    return;
  std::vector<int> sidesLeft;
  for (int slot = 0; slot < neutralPlayer(); ++slot)
  {
    PlayerState& p = players_[slot];
    if (p.observer || p.defeated)
      continue;
    bool hasBuilding = false;
    for (int id : live())
      if (const UnitState& u = units_[id]; u.alive && u.player == slot && facts(u.type).building)
      {
        hasBuilding = true;
        break;
      }
    // A player who never had a building is not defeated for lacking one, only for leaving.
    if (p.left || (p.hadBuilding && !hasBuilding))
    {
      p.defeated = true;
      continue;
    }
    // Must form the same key as start() does, because the number of sides left is compared with
    // the number at the start.
    int side = setups_[slot].team >= 0 ? 1000 + setups_[slot].team : slot;
    if (std::find(sidesLeft.begin(), sidesLeft.end(), side) == sidesLeft.end())
      sidesLeft.push_back(side);
  }
  // A match that began with one side does not end this way. If the last sides fall in the same
  // frame, none is left and the match ends without a winner.
  if (sidesAtStart_ >= 2 && sidesLeft.size() <= 1)
  {
    over_ = true;
    endFrame_ = frame_;
    // A player defeated earlier is not marked as a winner, even if its team wins.
    for (int slot = 0; slot < neutralPlayer(); ++slot)
      if (!players_[slot].observer && !players_[slot].defeated)
        players_[slot].won = true;
  }
  else if (frameLimit_ > 0 && frame_ >= frameLimit_)
  {
    // Reaching the frame limit ends the match with no winner; a limit of 0 means none.
    over_ = true;
    endFrame_ = frame_;
  }
}

// Condenses the state into one number, so that two runs can be compared frame by frame. Dead units
// are included, since the loop walks units_. A changed order of the calls, or an added field,
// gives other hashes for the same match.
uint64_t World::stateHash() const
{
  uint64_t h = 1469598103934665603ull;
  // Feeds the value in byte by byte, lowest first, by shifting, so the result does not depend on
  // the machine's byte order.
  auto mix = [&h](int64_t v) {
    for (int i = 0; i < 8; ++i)
    {
      h ^= static_cast<uint64_t>(v >> (i * 8)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  mix(frame_);
  for (const UnitState& u : units_)
  {
    mix(u.type.getID());
    mix(u.player);
    mix(u.x256);
    mix(u.y256);
    mix(u.alive);
    mix(u.completed);
    mix(u.hp256);
    mix(u.resources);
    mix(u.order.getID());
    mix(u.orderTarget);
    mix(u.orderTimer);
    mix(u.remainingBuildTime);
    mix(u.remainingTrainTime);
    mix(u.queueSize);
    mix(u.carrying);
    mix(u.lifted);
  }
  for (const Missile& m : missiles_)
  {
    mix(m.target);
    mix(m.landFrame);
  }
  // The sign tells a finished strike from one still to land on the same frame.
  for (const NukeStrike& n : nukes_)
    mix(n.over ? -n.landFrame : n.landFrame);
  for (const PlayerState& p : players_)
  {
    mix(p.minerals);
    mix(p.gas);
    mix(p.gatheredMinerals);
    mix(p.gatheredGas);
    for (int r = 0; r < kSupplyRaces; ++r)
      mix(p.supplyUsed[r]);
  }
  return h;
}
}  // namespace bwsim
