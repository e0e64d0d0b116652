/*
 * Packs any order a unit can be given into one flat value of six fields and reads it back. A
 * static factory picks the command type and fills the fields, through one of three private helpers
 * when the last integer is only the shift flag, or straight through the constructor when that
 * integer is an id or slot or when the coordinates are tiles. The readers mostly return the fields
 * as they stand, so a caller looks at the type first to know which of them mean anything. Nothing
 * is validated here; a null unit or an out-of-range slot is stored as given.
 */
#pragma once
// A command to one unit as a plain value: what Unit's command calls build and hand to
// Unit::issueCommand, and what the host records, exchanges and carries out.
//
// Layout as in 3.7: the unit, the command type, a target unit, x and y (pixels for a position,
// build tiles for a tile) and one extra integer: the unit, tech or upgrade type id for the
// commands that name one, the slot for Cancel_Train_Slot, else 1 when queued behind the
// unit's current orders (shift) and 0 when not.

#include <BWAPI/Position.h>
#include <BWAPI/TechType.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitCommandType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>

namespace BWAPI
{
// A forward declaration is enough because the inline code only stores and compares Unit pointers.
// Unit.h includes this header, so including it back would make a cycle.
class Unit;

// Copying a command copies its two raw pointers; it neither owns nor dereferences the units. The
// fields are public and nothing keeps them consistent, so changing the type alone also changes how
// extra is read.
class UnitCommand
{
public:
  // Gives the empty command: the initializers at the fields leave both pointers null, the type
  // None and the numbers 0.
  UnitCommand() = default;
  UnitCommand(Unit* unit_, UnitCommandType type_, Unit* target_, int x_, int y_, int extra_)
      : unit(unit_), type(type_), target(target_), x(x_), y(y_), extra(extra_)
  {
  }

  // ---- One factory per command of Unit ----

  static UnitCommand attack(Unit* unit, Position target, bool shiftQueueCommand = false)
  {
    return at(unit, UnitCommandTypes::Attack_Move, target, shiftQueueCommand);
  }
  static UnitCommand attack(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Attack_Unit, target, shiftQueueCommand);
  }
  // The coordinates stay in build tiles, and the unit type converts to its integer id in extra.
  // That leaves no room for a shift flag, which is why this factory takes none.
  static UnitCommand build(Unit* unit, TilePosition target, UnitType type)
  {
    return UnitCommand(unit, UnitCommandTypes::Build, nullptr, target.x(), target.y(), type);
  }
  static UnitCommand buildAddon(Unit* unit, UnitType type)
  {
    return UnitCommand(unit, UnitCommandTypes::Build_Addon, nullptr, 0, 0, type);
  }
  static UnitCommand train(Unit* unit, UnitType type)
  {
    return UnitCommand(unit, UnitCommandTypes::Train, nullptr, 0, 0, type);
  }
  static UnitCommand morph(Unit* unit, UnitType type)
  {
    return UnitCommand(unit, UnitCommandTypes::Morph, nullptr, 0, 0, type);
  }
  static UnitCommand research(Unit* unit, TechType tech)
  {
    return UnitCommand(unit, UnitCommandTypes::Research, nullptr, 0, 0, tech);
  }
  static UnitCommand upgrade(Unit* unit, UpgradeType upgrade)
  {
    return UnitCommand(unit, UnitCommandTypes::Upgrade, nullptr, 0, 0, upgrade);
  }
  static UnitCommand setRallyPoint(Unit* unit, Position target)
  {
    return at(unit, UnitCommandTypes::Set_Rally_Position, target, false);
  }
  // Rallying on a unit and rallying on a point are separate command types, so the type tells which
  // of target or x and y to read. Neither can be queued, hence the fixed false.
  static UnitCommand setRallyPoint(Unit* unit, Unit* target)
  {
    return on(unit, UnitCommandTypes::Set_Rally_Unit, target, false);
  }
  static UnitCommand move(Unit* unit, Position target, bool shiftQueueCommand = false)
  {
    return at(unit, UnitCommandTypes::Move, target, shiftQueueCommand);
  }
  static UnitCommand patrol(Unit* unit, Position target, bool shiftQueueCommand = false)
  {
    return at(unit, UnitCommandTypes::Patrol, target, shiftQueueCommand);
  }
  static UnitCommand holdPosition(Unit* unit, bool shiftQueueCommand = false)
  {
    return plain(unit, UnitCommandTypes::Hold_Position, shiftQueueCommand);
  }
  static UnitCommand stop(Unit* unit, bool shiftQueueCommand = false)
  {
    return plain(unit, UnitCommandTypes::Stop, shiftQueueCommand);
  }
  static UnitCommand follow(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Follow, target, shiftQueueCommand);
  }
  static UnitCommand gather(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Gather, target, shiftQueueCommand);
  }
  static UnitCommand returnCargo(Unit* unit, bool shiftQueueCommand = false)
  {
    return plain(unit, UnitCommandTypes::Return_Cargo, shiftQueueCommand);
  }
  static UnitCommand repair(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Repair, target, shiftQueueCommand);
  }
  static UnitCommand burrow(Unit* unit) { return plain(unit, UnitCommandTypes::Burrow, false); }
  static UnitCommand unburrow(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Unburrow, false);
  }
  static UnitCommand cloak(Unit* unit) { return plain(unit, UnitCommandTypes::Cloak, false); }
  static UnitCommand decloak(Unit* unit) { return plain(unit, UnitCommandTypes::Decloak, false); }
  static UnitCommand siege(Unit* unit) { return plain(unit, UnitCommandTypes::Siege, false); }
  static UnitCommand unsiege(Unit* unit) { return plain(unit, UnitCommandTypes::Unsiege, false); }
  static UnitCommand lift(Unit* unit) { return plain(unit, UnitCommandTypes::Lift, false); }
  // Takes tiles, so it bypasses the helper for pixel positions. The 0 in extra makes isQueued
  // answer false, since this type is not among those carriesQueueFlag excludes.
  static UnitCommand land(Unit* unit, TilePosition target)
  {
    return UnitCommand(unit, UnitCommandTypes::Land, nullptr, target.x(), target.y(), 0);
  }
  static UnitCommand load(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Load, target, shiftQueueCommand);
  }
  static UnitCommand unload(Unit* unit, Unit* target)
  {
    return on(unit, UnitCommandTypes::Unload, target, false);
  }
  static UnitCommand unloadAll(Unit* unit, bool shiftQueueCommand = false)
  {
    return plain(unit, UnitCommandTypes::Unload_All, shiftQueueCommand);
  }
  static UnitCommand unloadAll(Unit* unit, Position target, bool shiftQueueCommand = false)
  {
    return at(unit, UnitCommandTypes::Unload_All_Position, target, shiftQueueCommand);
  }
  static UnitCommand rightClick(Unit* unit, Position target, bool shiftQueueCommand = false)
  {
    return at(unit, UnitCommandTypes::Right_Click_Position, target, shiftQueueCommand);
  }
  static UnitCommand rightClick(Unit* unit, Unit* target, bool shiftQueueCommand = false)
  {
    return on(unit, UnitCommandTypes::Right_Click_Unit, target, shiftQueueCommand);
  }
  static UnitCommand haltConstruction(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Halt_Construction, false);
  }
  static UnitCommand cancelConstruction(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Cancel_Construction, false);
  }
  static UnitCommand cancelAddon(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Cancel_Addon, false);
  }
  // Slot -2 (the last entry) is Cancel_Train; any other slot is Cancel_Train_Slot.
  static UnitCommand cancelTrain(Unit* unit, int slot = -2)
  {
    // The type has to differ because extra alone is ambiguous: cancelTrain(unit) and
    // cancelTrain(unit, 0) both store 0, yet the first means the last entry and the second the
    // unit in production. getSlot tells them apart by type.
    return slot == -2 ? plain(unit, UnitCommandTypes::Cancel_Train, false)
                      : UnitCommand(unit, UnitCommandTypes::Cancel_Train_Slot, nullptr, 0, 0, slot);
  }
  static UnitCommand cancelMorph(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Cancel_Morph, false);
  }
  static UnitCommand cancelResearch(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Cancel_Research, false);
  }
  static UnitCommand cancelUpgrade(Unit* unit)
  {
    return plain(unit, UnitCommandTypes::Cancel_Upgrade, false);
  }
  static UnitCommand useTech(Unit* unit, TechType tech)
  {
    return UnitCommand(unit, UnitCommandTypes::Use_Tech, nullptr, 0, 0, tech);
  }
  static UnitCommand useTech(Unit* unit, TechType tech, Position target)
  {
    return UnitCommand(unit, UnitCommandTypes::Use_Tech_Position, nullptr, target.x(), target.y(),
                       tech);
  }
  // Bypasses the helper for unit targets because that one would write the shift flag into extra,
  // where the tech id has to go. The three overloads yield three command types, which record
  // whether a target exists and of what kind.
  static UnitCommand useTech(Unit* unit, TechType tech, Unit* target)
  {
    return UnitCommand(unit, UnitCommandTypes::Use_Tech_Unit, target, 0, 0, tech);
  }
  static UnitCommand placeCOP(Unit* unit, TilePosition target)
  {
    return UnitCommand(unit, UnitCommandTypes::Place_COP, nullptr, target.x(), target.y(), 0);
  }

  // ---- Reading a command ----

  UnitCommandType getType() const { return type; }
  Unit* getUnit() const { return unit; }
  Unit* getTarget() const { return target; }
  // Reads x and y as pixels without converting. For a tile command such as Build at tile (10, 5)
  // it gives pixel (10, 5), not (320, 160); use getTargetTilePosition there. Commands aimed at a
  // unit give (0, 0).
  Position getTargetPosition() const { return Position(x, y); }
  TilePosition getTargetTilePosition() const { return TilePosition(x, y); }
  // The type named by Build, Build_Addon, Train and Morph.
  UnitType getUnitType() const { return UnitType(extra); }
  // The tech named by Research and the Use_Tech commands.
  TechType getTechType() const { return TechType(extra); }
  // The upgrade named by Upgrade.
  UpgradeType getUpgradeType() const { return UpgradeType(extra); }
  // The queue slot of a Cancel_Train_Slot; -2 (the last entry) for Cancel_Train.
  int getSlot() const { return type == UnitCommandTypes::Cancel_Train_Slot ? extra : -2; }
  // Whether a command that can be queued was given with shift.
  bool isQueued() const { return carriesQueueFlag() && extra != 0; }

  // Compares all six fields, with units compared by pointer. The same move given to two units is
  // therefore unequal, and so is a move with shift against one without.
  bool operator==(const UnitCommand& other) const
  {
    return unit == other.unit && type == other.type && target == other.target && x == other.x &&
           y == other.y && extra == other.extra;
  }
  bool operator!=(const UnitCommand& other) const { return !(*this == other); }

  Unit* unit = nullptr;
  UnitCommandType type = UnitCommandTypes::None;
  Unit* target = nullptr;
  int x = 0;
  int y = 0;
  // Its meaning depends on the type, so read it through the accessor that fits: a queued Move
  // holds 1 here, which getUnitType would turn into the unit type with id 1.
  int extra = 0;

private:
  static UnitCommand plain(Unit* unit, UnitCommandType type, bool queued)
  {
    return UnitCommand(unit, type, nullptr, 0, 0, queued ? 1 : 0);
  }
  // For pixel targets only. The target pointer stays null, so the destination lives in x and y
  // alone.
  static UnitCommand at(Unit* unit, UnitCommandType type, Position target, bool queued)
  {
    return UnitCommand(unit, type, nullptr, target.x(), target.y(), queued ? 1 : 0);
  }
  // Leaves x and y at 0; the destination is the unit itself, and a null target is stored
  // unchanged.
  static UnitCommand on(Unit* unit, UnitCommandType type, Unit* target, bool queued)
  {
    return UnitCommand(unit, type, target, 0, 0, queued ? 1 : 0);
  }
  // Separates the types whose extra is an id or slot from the rest. Without its case here, a Train
  // command for a type with id 7 would count as queued, because isQueued only tests for non-zero.
  // A new command that keeps an id or slot in extra must be added to the list, since the default
  // assumes a flag.
  bool carriesQueueFlag() const
  {
    switch (type)
    {
      case UnitCommandTypes::Build:
      case UnitCommandTypes::Build_Addon:
      case UnitCommandTypes::Train:
      case UnitCommandTypes::Morph:
      case UnitCommandTypes::Research:
      case UnitCommandTypes::Upgrade:
      case UnitCommandTypes::Cancel_Train_Slot:
      case UnitCommandTypes::Use_Tech:
      case UnitCommandTypes::Use_Tech_Position:
      case UnitCommandTypes::Use_Tech_Unit:
        return false;
      // Also reached by commands that cannot be queued, such as Burrow or Place_COP. Their
      // factories store 0, so isQueued still answers false for them.
      default:
        return true;
    }
  }
};
}
