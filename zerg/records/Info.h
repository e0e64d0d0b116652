#pragma once
// A unit's record: what the module thinks the unit is and remembers about it. It hangs on the
// unit as client information and is listed in Global::Infos under the unit's id. A unit's
// record is replaced, never turned into another class; deleting one always unlists it.
#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <deque>
#include <set>
#include <string>

class CustomOrder;

class Info
{
public:
  explicit Info(BWAPI::Unit* unit);

  virtual void OnEvent(void* argument) {}
  // Unlists the record (by id, whatever record the entry points to), also while shutting down.
  virtual ~Info();
  virtual std::string ToString() const = 0;
  // Refreshes type, player and frame while the unit is visible.
  virtual void Update();

  // Records share one allocation over the C allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

  BWAPI::Unit* Unit;
  int Id;
  BWAPI::UnitType Type;
  BWAPI::Player* Player;
  int LastFrame;

protected:
  void Refresh();
};

// An own mobile unit with its order.
class UnitInfo : public Info
{
public:
  explicit UnitInfo(BWAPI::Unit* unit);
  ~UnitInfo() override;
  std::string ToString() const override { return "UnitInfo"; }

  // Gives the record a clone of order and starts it for unit.
  void SetOrder(const CustomOrder& order, BWAPI::Unit* unit);

  boost::shared_ptr<CustomOrder> Order;
};

// An own mobile unit that can join the combat group.
class CombatUnitInfo : public UnitInfo
{
public:
  explicit CombatUnitInfo(BWAPI::Unit* unit);
  ~CombatUnitInfo() override;
  std::string ToString() const override;

  // Asks the group to take the unit until it does.
  void OnFrame();

  bool InGroup = false;
  int GroupJoinFrame = -1;
};

class EggInfo : public Info
{
public:
  EggInfo(BWAPI::Unit* unit, BWAPI::UnitType morphType);
  ~EggInfo() override;
  std::string ToString() const override { return "EggInfo"; }

  BWAPI::UnitType MorphType;
};

class LarvaInfo : public Info
{
public:
  explicit LarvaInfo(BWAPI::Unit* unit);
  ~LarvaInfo() override;
  std::string ToString() const override { return "LarvaInfo"; }

  // Only the first type counts: it is filed as morphing and its supply held back.
  void SetMorphType(BWAPI::UnitType type);

  BWAPI::UnitType MorphType;
};

class EnemyInfo : public Info
{
public:
  explicit EnemyInfo(BWAPI::Unit* unit);
  std::string ToString() const override;
  // Also forgets the last place once it is in sight without the unit.
  void Update() override;

  BWAPI::Position LastPosition;         // (-1,-1): no remembered place
  BWAPI::TilePosition LastTilePosition; // (-1,-1): no remembered place
};

class ResourceInfo : public Info
{
public:
  explicit ResourceInfo(BWAPI::Unit* unit);
  std::string ToString() const override { return "ResourceInfo"; }

  std::set<BWAPI::Unit*> Workers; // kept by the harvest orders
  bool Missing = false;           // set by scouting when first found gone
  BWAPI::TilePosition TilePosition;
  BWAPI::UnitType InitialType;
  BWAPI::Position Position;
};

class MineralInfo : public ResourceInfo
{
public:
  explicit MineralInfo(BWAPI::Unit* unit) : ResourceInfo(unit) {}
  std::string ToString() const override;

  // Per mille of the recent samples in which the field was seen being gathered.
  int GatherRate() const;

  std::deque<signed char> GatherSamples; // 1 gathered, 0 not gathered, -1 not visible
};

class GasInfo : public ResourceInfo
{
public:
  explicit GasInfo(BWAPI::Unit* unit) : ResourceInfo(unit) {}
  std::string ToString() const override;
};

// The unit's record, or null.
inline Info* GetInfo(BWAPI::Unit* unit) { return static_cast<Info*>(unit->getClientInfo()); }

template <class T>
T* GetInfoAs(BWAPI::Unit* unit)
{
  return dynamic_cast<T*>(GetInfo(unit));
}

// Whether the place the unit was last known at is in sight (for a building: its corners).
bool IsLastKnownPlaceVisible(BWAPI::Unit* unit);
