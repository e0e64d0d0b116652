/*
 * Gives tests a concrete player to hand to code that asks BWAPI for one, without a running game.
 * The test writes the public fields directly, and the overrides that have a field read it at the
 * moment of the call, so a change made halfway through a test shows in the next query. The sets
 * hold plain pointers to players and units that belong to the test, which must keep them alive as
 * long as this player is asked about them.
 */
#pragma once
// A player whose identity and relations the test sets; every other query answers 0, false or
// empty.
#include <BWAPI.h>

#include <set>

// An override whose answer is {} value-initialises its return type, so the same body serves
// numbers, flags, strings and pointers. A pure virtual left without an override would make the
// class abstract, and tests could not create one.
class FakePlayer : public BWAPI::Player
{
public:
  // Players left at the default share the id 0, so code that tells players apart by id needs
  // distinct values here.
  int Id = 0;
  BWAPI::PlayerType Type = BWAPI::PlayerTypes::Player;
  // Independent of Type: isNeutral reads this flag alone.
  bool Neutral = false;
  BWAPI::TilePosition Start = BWAPI::TilePositions::None;
  // Relations run one way. With b in a.Enemies, a.isEnemy(b) is true while b.isEnemy(a) stays
  // false until b's own set holds a.
  std::set<BWAPI::Player*> Enemies, Allies;
  // Setting a unit's Owner does not put the unit in here.
  std::set<BWAPI::Unit*> Units;
  int Minerals = 0;

  int getID() const override { return Id; }
  std::string getName() const override { return {}; }
  BWAPI::Race getRace() const override { return {}; }
  BWAPI::PlayerType getType() const override { return Type; }
  // The pointer comes back null, so code under test must not call through it.
  BWAPI::Force* getForce() const override { return {}; }
  BWAPI::Color getColor() const override { return {}; }
  int getTextColor() const override { return {}; }
  bool isEnemy(BWAPI::Player* player) const override { return Enemies.count(player) != 0; }
  bool isAlly(BWAPI::Player* player) const override { return Allies.count(player) != 0; }
  bool isNeutral() const override { return Neutral; }
  bool isObserver() const override { return {}; }
  BWAPI::TilePosition getStartLocation() const override { return Start; }
  bool isVictorious() const override { return {}; }
  bool isDefeated() const override { return {}; }
  bool leftGame() const override { return {}; }
  const std::set<BWAPI::Unit*>& getUnits() const override { return Units; }
  int minerals() const override { return Minerals; }
  int gas() const override { return {}; }
  int gatheredMinerals() const override { return {}; }
  int gatheredGas() const override { return {}; }
  int repairedMinerals() const override { return {}; }
  int repairedGas() const override { return {}; }
  int refundedMinerals() const override { return {}; }
  int refundedGas() const override { return {}; }
  int spentMinerals() const override { return {}; }
  int spentGas() const override { return {}; }
  int supplyTotal() const override { return {}; }
  int supplyUsed() const override { return {}; }
  int supplyTotal(BWAPI::Race) const override { return {}; }
  int supplyUsed(BWAPI::Race) const override { return {}; }
  int allUnitCount(BWAPI::UnitType) const override { return {}; }
  int visibleUnitCount(BWAPI::UnitType) const override { return {}; }
  int completedUnitCount(BWAPI::UnitType) const override { return {}; }
  int incompleteUnitCount(BWAPI::UnitType) const override { return {}; }
  int deadUnitCount(BWAPI::UnitType) const override { return {}; }
  int killedUnitCount(BWAPI::UnitType) const override { return {}; }
  int getUpgradeLevel(BWAPI::UpgradeType) const override { return {}; }
  bool hasResearched(BWAPI::TechType) const override { return {}; }
  bool isResearching(BWAPI::TechType) const override { return {}; }
  bool isUpgrading(BWAPI::UpgradeType) const override { return {}; }
  int getMaxUpgradeLevel(BWAPI::UpgradeType) const override { return {}; }
  bool isResearchAvailable(BWAPI::TechType) const override { return {}; }
  bool isUnitAvailable(BWAPI::UnitType) const override { return {}; }
  int maxEnergy(BWAPI::UnitType) const override { return {}; }
  double topSpeed(BWAPI::UnitType) const override { return {}; }
  int groundWeaponMaxRange(BWAPI::UnitType) const override { return {}; }
  int airWeaponMaxRange(BWAPI::UnitType) const override { return {}; }
  int weaponMaxRange(BWAPI::WeaponType) const override { return {}; }
  int sightRange(BWAPI::UnitType) const override { return {}; }
  int groundWeaponDamageCooldown(BWAPI::UnitType) const override { return {}; }
  int armor(BWAPI::UnitType) const override { return {}; }
  int getUnitScore() const override { return {}; }
  int getKillScore() const override { return {}; }
  int getBuildingScore() const override { return {}; }
  int getRazingScore() const override { return {}; }
  int getCustomScore() const override { return {}; }
};
