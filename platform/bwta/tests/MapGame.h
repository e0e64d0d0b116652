/*
 * Lets code that queries BWAPI::Broodwar run on a TerrainInput. The constructor copies the input,
 * creates unit objects for its resources and neutrals, and files their pointers in the sets that
 * the getters return by reference. A test builds the game first, points the global at it with
 * UseGame, and only then runs the analysis. Changing visible or a unit's exists_ afterwards
 * changes what later queries answer.
 */
#pragma once
// A game that answers only the map queries the analysis reads, from a TerrainInput, with one
// unit per resource. Stands in for the simulation in the analysis tests.

#include "TerrainInput.h"
#include "support/StubGame.h"

#include <memory>
#include <set>
#include <vector>

namespace bwta_test
{

class ResourceUnit : public bwtest::StubUnit
{
public:
  ResourceUnit(int id, const BWTA::detail::ResourceInput& r) : id_(id), resource_(r) {}
  int getID() const override { return id_; }
  BWAPI::UnitType getInitialType() const override
  {
    return resource_.geyser ? BWAPI::UnitTypes::Resource_Vespene_Geyser : BWAPI::UnitTypes::Resource_Mineral_Field;
  }
  BWAPI::TilePosition getInitialTilePosition() const override { return {resource_.tile.x, resource_.tile.y}; }
  int getInitialResources() const override { return resource_.amount; }
  int getResourceGroup() const override { return resource_.group; }
  bool exists() const override { return exists_; }
  // Tests write this directly to make a resource vanish; the object itself stays alive, so
  // pointers to it remain valid.
  bool exists_ = true;

private:
  int id_;
  BWTA::detail::ResourceInput resource_;
};

// A static neutral unit: a special building or an obstacle.
class NeutralUnit : public bwtest::StubUnit
{
public:
  NeutralUnit(BWAPI::UnitType type, BWAPI::TilePosition tile) : type_(type), tile_(tile) {}
  BWAPI::UnitType getInitialType() const override { return type_; }
  BWAPI::TilePosition getInitialTilePosition() const override { return tile_; }
  bool exists() const override { return true; }

private:
  BWAPI::UnitType type_;
  BWAPI::TilePosition tile_;
};

class MapGame : public bwtest::StubGame
{
public:
  struct Neutral
  {
    BWAPI::UnitType type;
    BWAPI::TilePosition tile;
  };

  explicit MapGame(const BWTA::detail::TerrainInput& in, const std::vector<Neutral>& neutrals = {}) : in_(in)
  {
    for (const Neutral& n : neutrals)
    {
      neutrals_.push_back(std::make_unique<NeutralUnit>(n.type, n.tile));
      staticNeutrals_.insert(neutrals_.back().get());
    }
    for (const BWTA::detail::Point& s : in.startLocations)
      starts_.insert(BWAPI::TilePosition(s.x, s.y));
    for (const BWTA::detail::ResourceInput& r : in.resources)
    {
      // The size is read before the unit is added, so each id equals its index: nine resources get
      // ids 0 to 8.
      units_.push_back(std::make_unique<ResourceUnit>(static_cast<int>(units_.size()), r));
      (r.geyser ? geysers_ : minerals_).insert(units_.back().get());
    }
  }
  // There is no range check, so id must be the index of a resource; neutral units have no number
  // here.
  ResourceUnit& unit(int id) { return *units_[id]; }

  int mapWidth() override { return in_.width; }
  int mapHeight() override { return in_.height; }
  bool isWalkable(int x, int y) override { return in_.isWalkCell(x, y); }
  bool isBuildable(int x, int y, bool) override { return in_.isBuildable(x, y); }
  int getGroundHeight(int x, int y) override
  {
    // The height grid is indexed directly, so off-map tiles must be answered with 0 before the
    // lookup.
    const bool inside = x >= 0 && y >= 0 && x < in_.width && y < in_.height;
    return inside ? in_.groundHeight[static_cast<std::size_t>(y) * in_.width + x] : 0;
  }
  // One flag covers the whole map, whatever tile is asked about.
  bool isVisible(int, int) override { return visible; }
  using bwtest::StubGame::isVisible;
  const std::set<BWAPI::TilePosition>& getStartLocations() override { return starts_; }
  const std::set<BWAPI::Unit*>& getStaticMinerals() override { return minerals_; }
  const std::set<BWAPI::Unit*>& getStaticGeysers() override { return geysers_; }
  const std::set<BWAPI::Unit*>& getStaticNeutralUnits() override { return staticNeutrals_; }

  bool visible = true;

private:
  BWTA::detail::TerrainInput in_;
  std::set<BWAPI::TilePosition> starts_;
  std::vector<std::unique_ptr<ResourceUnit>> units_;
  std::vector<std::unique_ptr<NeutralUnit>> neutrals_;
  // These raw pointers are owned by the two vectors above. The sets order them by address, so
  // iterating need not follow the ids.
  std::set<BWAPI::Unit*> minerals_, geysers_, staticNeutrals_;
};

// Points BWAPI::Broodwar at a game for one test's lifetime.
class UseGame
{
public:
  // The game must outlive this object. The destructor sets the global to null and does not restore
  // an earlier game, so two of these should not be nested.
  explicit UseGame(BWAPI::Game* game) { BWAPI::Broodwar = game; }
  ~UseGame() { BWAPI::Broodwar = nullptr; }
};

} // namespace bwta_test
