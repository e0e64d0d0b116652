#pragma once
// A player: one slot of the match, the neutral player included. Each Player* names one slot
// for the whole match and is never freed; the host keeps the players in slot order, the neutral
// player last, so a std::set<Player*> walks in slot order.
//
// Economy, score and research queries answer 0 or false for any player but Game::self(): the
// match is played without complete map information.

#include <BWAPI/Color.h>
#include <BWAPI/PlayerType.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>

#include <set>
#include <string>

namespace BWAPI
{
class Force;
class Unit;

class Player
{
public:
  // ---- Identity ----

  // The slot number, fixed for the match.
  virtual int getID() const = 0;

  // The name shown in the game lobby.
  virtual std::string getName() const = 0;

  // A Random player reads Races::Unknown until the asker first sees one of its units.
  virtual Race getRace() const = 0;

  // PlayerTypes::Player, Computer, Neutral, ...
  virtual PlayerType getType() const = 0;

  // The player's team; null when the match has no forces.
  virtual Force* getForce() const = 0;

  // The player's colour on the map.
  virtual Color getColor() const = 0;

  // The chat colour code of the player's name.
  virtual int getTextColor() const = 0;

  // ---- Relations ----

  // Whether the two players fight each other; false for the player itself and for the
  // neutral player, so a dead enemy unit stops reading as an enemy's.
  virtual bool isEnemy(Player* player) const = 0;

  // Whether the two players are allied.
  virtual bool isAlly(Player* player) const = 0;

  // True only for the neutral player; every dead unit belongs to it.
  virtual bool isNeutral() const = 0;

  // True for a player that only watches the match.
  virtual bool isObserver() const = 0;

  // The top-left tile of this player's start depot, one of Game::getStartLocations();
  // TilePositions::None for a player without a start (the neutral player).
  virtual TilePosition getStartLocation() const = 0;

  // ---- Match outcome ----

  virtual bool isVictorious() const = 0;
  virtual bool isDefeated() const = 0;
  virtual bool leftGame() const = 0;

  // ---- Units ----

  // Own units in any state (incomplete, eggs, larvae, loaded, trainees) in pointer order
  // (= creation order); for another player, its units the asker can read now.
  virtual const std::set<Unit*>& getUnits() const = 0;

  // ---- Economy (self only) ----

  // The current stock.
  virtual int minerals() const = 0;
  virtual int gas() const = 0;

  // Cumulative totals since the match start; gatheredMinerals includes the starting 50.
  virtual int gatheredMinerals() const = 0;
  virtual int gatheredGas() const = 0;
  // What repairs have cost so far.
  virtual int repairedMinerals() const = 0;
  virtual int repairedGas() const = 0;
  // What cancels have given back so far.
  virtual int refundedMinerals() const = 0;
  virtual int refundedGas() const = 0;
  // What was spent on anything so far, refunds not deducted.
  virtual int spentMinerals() const = 0;
  virtual int spentGas() const = 0;

  // Supply in doubled units (a Marine needs 2, a Supply Depot gives 16), for the player's own
  // race; providers count once complete; capped at 400.
  virtual int supplyTotal() const = 0;
  virtual int supplyUsed() const = 0;
  virtual int supplyTotal(Race race) const = 0;
  virtual int supplyUsed(Race race) const = 0;

  // ---- Unit counts (exact type: a Lair is not counted as a Hatchery) ----

  // Completed plus incomplete; UnitTypes::AllUnits counts every type.
  virtual int allUnitCount(UnitType unit) const = 0;
  virtual int visibleUnitCount(UnitType unit) const = 0;
  virtual int completedUnitCount(UnitType unit) const = 0;
  virtual int incompleteUnitCount(UnitType unit) const = 0;
  virtual int deadUnitCount(UnitType unit) const = 0;
  virtual int killedUnitCount(UnitType unit) const = 0;

  // ---- Research and upgrades (change at the start or the end of the work) ----

  virtual int getUpgradeLevel(UpgradeType upgrade) const = 0;
  virtual bool hasResearched(TechType tech) const = 0;
  virtual bool isResearching(TechType tech) const = 0;
  virtual bool isUpgrading(UpgradeType upgrade) const = 0;
  virtual int getMaxUpgradeLevel(UpgradeType upgrade) const = 0;
  virtual bool isResearchAvailable(TechType tech) const = 0;
  virtual bool isUnitAvailable(UnitType unit) const = 0;

  // ---- Unit figures with this player's upgrades applied ----

  virtual int maxEnergy(UnitType unit) const = 0;
  virtual double topSpeed(UnitType unit) const = 0;
  virtual int groundWeaponMaxRange(UnitType unit) const = 0;
  virtual int airWeaponMaxRange(UnitType unit) const = 0;
  virtual int weaponMaxRange(WeaponType weapon) const = 0;
  virtual int sightRange(UnitType unit) const = 0;
  virtual int groundWeaponDamageCooldown(UnitType unit) const = 0;
  virtual int armor(UnitType unit) const = 0;

  // ---- Score ----

  virtual int getUnitScore() const = 0;
  virtual int getKillScore() const = 0;
  virtual int getBuildingScore() const = 0;
  virtual int getRazingScore() const = 0;
  virtual int getCustomScore() const = 0;

protected:
  // Players belong to the host; a module never deletes one.
  virtual ~Player() = default;
};
}
