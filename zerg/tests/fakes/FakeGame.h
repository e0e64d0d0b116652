/*
 * Stands in for the running game: tests write public fields, and the overridden BWAPI getters hand
 * them back. FakeWorld ties the pieces together, making two players enemies, adding a neutral one
 * and pointing BWAPI::Broodwar at its game for as long as it lives. Its Add creates a unit and
 * enters it in both the game's list and the owner's. Nothing moves by itself: frames, counters and
 * unit states stay as they are until a test or the code under test changes them.
 */
#pragma once
// Small fakes of the game for the module's unit tests: a game, players and units whose
// readings the test sets. Everything not overridden answers 0, false or empty (StubGame.h).
#include "StubGame.h"

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

class FakePlayer : public StubPlayer
{
public:
  BWAPI::Race Race = BWAPI::Races::Zerg;
  // Enmity is one-sided here: isEnemy looks only in this player's own set, so both players need an
  // entry to be mutual enemies.
  std::set<BWAPI::Player*> Enemies;
  std::set<BWAPI::Unit*> Units;
  int GatheredMinerals = 0, GatheredGas = 0;
  int RepairedMinerals = 0, RepairedGas = 0;
  int RefundedMinerals = 0, RefundedGas = 0;
  // BWAPI counts supply in halves, so these are 9 and 4 as the game displays them.
  int SupplyTotal = 18, SupplyUsed = 8;
  std::map<int, int> UpgradeLevels; // by upgrade id
  // Kept apart from Units: adding a completed unit to the player does not raise its count here, so
  // a test that needs one sets it.
  std::map<int, int> CompletedCounts; // by unit type id

  BWAPI::Race getRace() const override { return Race; }
  bool isEnemy(BWAPI::Player* player) const override { return Enemies.count(player) != 0; }
  const std::set<BWAPI::Unit*>& getUnits() const override { return Units; }
  int gatheredMinerals() const override { return GatheredMinerals; }
  int gatheredGas() const override { return GatheredGas; }
  int repairedMinerals() const override { return RepairedMinerals; }
  int repairedGas() const override { return RepairedGas; }
  int refundedMinerals() const override { return RefundedMinerals; }
  int refundedGas() const override { return RefundedGas; }
  int supplyTotal() const override { return SupplyTotal; }
  int supplyUsed() const override { return SupplyUsed; }
  int completedUnitCount(BWAPI::UnitType type) const override
  {
    // A type without an entry counts as 0. The lookup uses find because operator[] would insert an
    // entry and cannot be called in a const method.
    auto found = CompletedCounts.find(type.getID());
    return found == CompletedCounts.end() ? 0 : found->second;
  }
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) const override
  {
    auto found = UpgradeLevels.find(upgrade.getID());
    return found == UpgradeLevels.end() ? 0 : found->second;
  }
};

class FakeUnit : public StubUnit
{
public:
  int Id = 0;
  BWAPI::Player* Owner = nullptr;
  BWAPI::UnitType Type;
  BWAPI::UnitType BuildType;
  BWAPI::TilePosition Tile;
  bool Completed = true;
  // One answer for the unit as a whole, unrelated to the game's VisibleTiles.
  bool Visible = true;
  // Only the pointer is kept. The fake does not free what it points to.
  void* ClientInfo = nullptr;
  bool Attacking = false, Repairing = false, Constructing = false;
  bool GatheringMinerals = false, GatheringGas = false;
  BWAPI::Order CurrentOrder = BWAPI::Orders::None;
  BWAPI::Unit* OrderTarget = nullptr;

  int getID() const override { return Id; }
  BWAPI::Player* getPlayer() const override { return Owner; }
  BWAPI::UnitType getType() const override { return Type; }
  BWAPI::UnitType getBuildType() const override { return BuildType; }
  BWAPI::TilePosition getTilePosition() const override { return Tile; }
  // As in the game: the centre of the unit, whose top-left tile is Tile.
  BWAPI::Position getPosition() const override
  {
    // A tile is 32 pixels wide, so half a unit's width is 16 per tile. A 4 by 3 Hatchery at tile
    // (20, 10) has its centre at (640 + 64, 320 + 48) = (704, 368).
    return BWAPI::Position(Tile.x() * 32 + Type.tileWidth() * 16, Tile.y() * 32 + Type.tileHeight() * 16);
  }
  bool isCompleted() const override { return Completed; }
  bool isVisible() const override { return Visible; }
  bool exists() const override { return true; }
  void* getClientInfo() const override { return ClientInfo; }
  void setClientInfo(void* clientInfo) override { ClientInfo = clientInfo; }
  bool isAttacking() const override { return Attacking; }
  bool isRepairing() const override { return Repairing; }
  bool isConstructing() const override { return Constructing; }
  bool isGatheringMinerals() const override { return GatheringMinerals; }
  bool isGatheringGas() const override { return GatheringGas; }
  BWAPI::Order getOrder() const override { return CurrentOrder; }
  BWAPI::Unit* getOrderTarget() const override { return OrderTarget; }
};

class FakeGame : public StubGame
{
public:
  // Tests advance this by hand; code that runs only every so many frames sees no time pass
  // otherwise.
  int Frame = 0;
  bool Replay = false;
  BWAPI::Player* Self = nullptr;
  BWAPI::Player* Enemy = nullptr;
  std::set<BWAPI::Unit*> AllUnits;
  BWAPI::Error LastError = BWAPI::Errors::None;
  // In tiles, so the default map is 2048 by 2048 pixels.
  int Width = 64, Height = 64;
  // Tile coordinates as (x, y). The set starts empty, so no tile is visible until a test adds it.
  std::set<std::pair<int, int>> VisibleTiles;
  // A single switch for all units and types: the three methods ignore their arguments.
  bool Allowed = false; // the answer of canMake, canUpgrade and canResearch
  std::set<BWAPI::Unit*> UnitsInRadius; // the answer of getUnitsInRadius, wherever it is asked
  std::set<BWAPI::Player*> Players;
  struct Circle
  {
    int X, Y, Radius;
    BWAPI::Color Color;
    bool Solid;
  };
  std::vector<Circle> Circles; // drawn on the map

  int getFrameCount() override { return Frame; }
  bool isReplay() override { return Replay; }
  BWAPI::Player* self() override { return Self; }
  BWAPI::Player* enemy() override { return Enemy; }
  const std::set<BWAPI::Unit*>& getAllUnits() override { return AllUnits; }
  const std::set<BWAPI::Player*>& getPlayers() override { return Players; }
  BWAPI::Error getLastError() override { return LastError; }
  int mapWidth() override { return Width; }
  int mapHeight() override { return Height; }
  bool isVisible(int x, int y) override { return VisibleTiles.count(std::make_pair(x, y)) != 0; }
  std::set<BWAPI::Unit*> getUnitsInRadius(BWAPI::Position, int) override { return UnitsInRadius; }
  bool canMake(const BWAPI::Unit*, BWAPI::UnitType) override { return Allowed; }
  bool canUpgrade(const BWAPI::Unit*, BWAPI::UpgradeType) override { return Allowed; }
  bool canResearch(const BWAPI::Unit*, BWAPI::TechType) override { return Allowed; }
  void drawCircle(int ctype, int x, int y, int radius, BWAPI::Color color, bool solid) override
  {
    // Circles in screen or mouse coordinates are dropped, so a test sees only those placed on the
    // map.
    if (ctype == BWAPI::CoordinateType::Map)
      Circles.push_back(Circle{x, y, radius, color, solid});
  }
  // The listed units whose footprint covers the tile.
  std::set<BWAPI::Unit*> getUnitsOnTile(int x, int y) override
  {
    std::set<BWAPI::Unit*> found;
    for (BWAPI::Unit* unit : AllUnits)
    {
      const BWAPI::TilePosition t = unit->getTilePosition();
      const BWAPI::UnitType type = unit->getType();
      // The far edges are exclusive: a 4 by 3 building at (20, 10) covers x 20 to 23 and y 10 to
      // 12, and (24, 10) is outside. Visibility and completion play no part.
      if (x >= t.x() && y >= t.y() && x < t.x() + type.tileWidth() && y < t.y() + type.tileHeight())
        found.insert(unit);
    }
    return found;
  }
};

// A game with an own Zerg player, an enemy and a neutral player; units live as long as it.
class FakeWorld
{
public:
  FakeWorld()
  {
    Game.Self = &Own;
    Game.Enemy = &Foe;
    Own.Enemies.insert(&Foe);
    Foe.Enemies.insert(&Own);
    Foe.Race = BWAPI::Races::Terran;
    Neutral.Race = BWAPI::Races::None;
    Game.Players = {&Own, &Foe, &Neutral};
    // Code under test reaches the game through this global, so the world must exist before that
    // code runs. A second world alive at the same time would take the pointer over, and the end of
    // either would clear it.
    BWAPI::Broodwar = &Game;
  }
  ~FakeWorld() { BWAPI::Broodwar = nullptr; }
  // The game and the players hold pointers to members of this very object; a copy would still
  // point into the one it was copied from.
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  // A unit that the game lists, and its player too.
  FakeUnit& Add(BWAPI::Player* owner, BWAPI::UnitType type, bool completed = true, BWAPI::TilePosition tile = BWAPI::TilePosition(3, 4))
  {
    // A deque keeps references to its elements valid when it grows at the end. The set entries
    // below and the references tests hold depend on that; a vector could move the units.
    Units.emplace_back();
    FakeUnit& unit = Units.back();
    unit.Id = NextId++;
    unit.Owner = owner;
    unit.Type = type;
    unit.Completed = completed;
    unit.Tile = tile;
    Game.AllUnits.insert(&unit);
    List(owner, unit);
    return unit;
  }

  // Also used for units stored outside Units, which must then outlive their use through these
  // sets. An owner that is none of the three players, null included, leaves the unit unlisted.
  void List(BWAPI::Player* owner, BWAPI::Unit& unit)
  {
    for (FakePlayer* player : {&Own, &Foe, &Neutral})
      if (owner == player)
        player->Units.insert(&unit);
  }

  FakeGame Game;
  FakePlayer Own, Foe, Neutral;
  std::deque<FakeUnit> Units;
  // Starts at 1, so Id 0 marks a unit that was never given a number.
  int NextId = 1;
};
