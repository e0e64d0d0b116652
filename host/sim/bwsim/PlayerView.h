/*
 * Implements BWAPI's Player and Force interfaces on top of a GameView. Each object holds little
 * more than a reference to the view and a fixed index, and looks its answers up when asked, so
 * they follow the world without any refresh. The exception is the unit set, which the view fills
 * through unitSet and bots read through getUnits. Some statistics are constants and answer 0 for
 * whatever is asked.
 */
#pragma once
// PlayerView and ForceView: a player slot and a team as one player's game view shows them.
// One object per slot, in slot order with the neutral player last, for the whole match.
// Money, supply, counts and research of a player other than the viewer answer 0 or false.
#include <BWAPI/Force.h>
#include <BWAPI/Player.h>

#include <set>

namespace bwsim
{
// A forward declaration is enough, as only references to the view are held here.
class GameView;

class PlayerView final : public BWAPI::Player
{
public:
  // Only binds the reference and reads nothing through it.
  PlayerView(GameView& view, int slot) : view_(view), slot_(slot) {}
  ~PlayerView() override = default;

  int slot() const { return slot_; }
  // The player's accessible units, kept by the view.
  std::set<BWAPI::Unit*>& unitSet() { return units_; }

  // The id must stay equal to the slot: isEnemy and isAlly hand another player's id to the world
  // as a slot.
  int getID() const override { return slot_; }
  std::string getName() const override;
  BWAPI::Race getRace() const override;
  BWAPI::PlayerType getType() const override;
  BWAPI::Force* getForce() const override;
  BWAPI::Color getColor() const override;
  int getTextColor() const override;
  bool isEnemy(BWAPI::Player* player) const override;
  bool isAlly(BWAPI::Player* player) const override;
  bool isNeutral() const override;
  bool isObserver() const override;
  BWAPI::TilePosition getStartLocation() const override;
  bool isVictorious() const override;
  bool isDefeated() const override;
  bool leftGame() const override;
  // Returns the live set, not a copy: a bot that holds the reference sees later changes, and an
  // iterator dies with its erased element.
  const std::set<BWAPI::Unit*>& getUnits() const override { return units_; }
  int minerals() const override;
  int gas() const override;
  int gatheredMinerals() const override;
  int gatheredGas() const override;
  int repairedMinerals() const override;
  int repairedGas() const override;
  int refundedMinerals() const override;
  int refundedGas() const override;
  int spentMinerals() const override;
  int spentGas() const override;
  // The two calls without an argument ask for the race that getRace shows.
  int supplyTotal() const override;
  int supplyUsed() const override;
  int supplyTotal(BWAPI::Race race) const override;
  int supplyUsed(BWAPI::Race race) const override;
  int allUnitCount(BWAPI::UnitType unit) const override;
  int visibleUnitCount(BWAPI::UnitType unit) const override;
  int completedUnitCount(BWAPI::UnitType unit) const override;
  int incompleteUnitCount(BWAPI::UnitType unit) const override;
  // No dead or killed count is given: 0 for any type.
  int deadUnitCount(BWAPI::UnitType unit) const override { return 0; }
  int killedUnitCount(BWAPI::UnitType unit) const override { return 0; }
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) const override;
  bool hasResearched(BWAPI::TechType tech) const override;
  bool isResearching(BWAPI::TechType tech) const override;
  bool isUpgrading(BWAPI::UpgradeType upgrade) const override;
  int getMaxUpgradeLevel(BWAPI::UpgradeType upgrade) const override;
  bool isResearchAvailable(BWAPI::TechType tech) const override;
  bool isUnitAvailable(BWAPI::UnitType unit) const override;
  int maxEnergy(BWAPI::UnitType unit) const override;
  double topSpeed(BWAPI::UnitType unit) const override;
  int groundWeaponMaxRange(BWAPI::UnitType unit) const override;
  int airWeaponMaxRange(BWAPI::UnitType unit) const override;
  int weaponMaxRange(BWAPI::WeaponType weapon) const override;
  int sightRange(BWAPI::UnitType unit) const override;
  int groundWeaponDamageCooldown(BWAPI::UnitType unit) const override;
  int armor(BWAPI::UnitType unit) const override;
  int getUnitScore() const override { return 0; }
  int getKillScore() const override;
  int getBuildingScore() const override { return 0; }
  int getRazingScore() const override;
  int getCustomScore() const override { return 0; }

private:
  bool isSelf() const;

  // The view must outlive this object.
  GameView& view_;
  const int slot_;
  // The pointers are not owned: the default destructor frees none of the units.
  std::set<BWAPI::Unit*> units_;
};

// A team, known by its index in the world's list of forces, which also serves as its id.
class ForceView final : public BWAPI::Force
{
public:
  ForceView(GameView& view, int index) : view_(view), index_(index) {}
  ~ForceView() override = default;
  int getID() const override { return index_; }
  std::string getName() const override;
  std::set<BWAPI::Player*> getPlayers() const override;

private:
  GameView& view_;
  // Used without a range check, so it must stay a valid place in that list.
  const int index_;
};
}  // namespace bwsim
