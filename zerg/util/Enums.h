/*
 * Wraps plain integer constants in small copyable values. Each E class holds just an unnamed enum;
 * EnumClass derives from it, which makes the constants reachable through the wrapper, and keeps
 * the current number in Value. FlagClass reuses that storage for a combination of bits and adds a
 * bit test.
 */
#pragma once
// Value wrappers of the module's enumerations. The numbers are stored in the build-order
// tables and printed in log lines, so they never change.

template <class E>
class EnumClass : public E
{
public:
  // Left implicit so that a bare enumerator converts in comparisons and assignments. The number is
  // not checked against E, and the default 0 is not a named constant in every enumeration;
  // EStepPriority, for one, starts at 10.
  EnumClass(int value = 0) : Value(value) {}
  EnumClass(const EnumClass& other) : E(), Value(other.Value) {}
  EnumClass& operator=(const EnumClass& other)
  {
    Value = other.Value;
    return *this;
  }
  virtual ~EnumClass() {}

  bool operator==(const EnumClass& other) const { return Value == other.Value; }
  bool operator!=(const EnumClass& other) const { return Value != other.Value; }

  int Value;
};

// A set of bits of E; the bits live in the virtual base's Value.
template <class E>
class FlagClass : public virtual EnumClass<E>
{
public:
  // The most derived class constructs a virtual base, so a class derived from this one must pass
  // the bits to EnumClass itself, or Value starts at 0.
  FlagClass(int bits = 0) : EnumClass<E>(bits) {}
  FlagClass(const FlagClass& other) : EnumClass<E>(other.Value) {}
  FlagClass& operator=(const FlagClass& other)
  {
    this->Value = other.Value;
    return *this;
  }
  virtual ~FlagClass() {}

  // A mask of several bits matches when at least one of them is set; a mask of 0 gives false.
  bool Has(int bit) const { return (this->Value & bit) != 0; }
};

class EOrderBuildState
{
public:
  enum { Start = 1, Issue = 2, Failed = 3, Placing = 4, ReturnCargo = 5, Started = 6 };
};

class EOrderHarvestState
{
public:
  enum { Start = 1, MoveToResource = 2, Gathering = 3, Defending = 4, ReturnCargo = 5, Finished = 7 };
};

class EOrderDefendState
{
public:
  enum { Start = 1, Move = 2, Moving = 3, TargetFound = 4, Attacking = 5, Holding = 6 };
};

class EOrderFollowState
{
public:
  enum { Start = 1, Following = 2, Finished = 3 };
};

class EOrderPriorityAttackState
{
public:
  enum { Start = 1, Advance = 2, Attacking = 4, TargetFound = 5, Regroup = 6, Holding = 7, Finished = 8 };
};

class EOrderLurkerAttackState
{
public:
  // Finished is 9 here but 8 in EOrderPriorityAttackState, so raw numbers cannot be exchanged
  // between the two.
  enum { Start = 1, Advance = 2, Attacking = 4, TargetFound = 5, Regroup = 6, Holding = 7, Finished = 9 };
};

class EOrderMorphState
{
public:
  enum { Morphing = 1, Finished = 3 };
};

class EOrderScoutState
{
public:
  enum { Start = 1, Moving = 2, Attacking = 3, Explored = 4, Stopped = 5 };
};

class EOrderThreatScoutState
{
public:
  enum { Start = 1, Moving = 2, Waiting = 3, Finished = 4 };
};

class EGroupState
{
public:
  enum { Advance = 1, Gather = 2, Regroup = 3 };
};

class EBuildingCommandState
{
public:
  enum { Idle = 1, Commanded = 2, Busy = 3 };
};

class EItemType
{
public:
  enum { None = 0, Unit = 1, Upgrade = 2, Tech = 3 };
};

class EStepPriority
{
public:
  enum { Lowest = 10, Low = 100, Normal = 200, High = 300 };
};

class ECombatPlan
{
public:
  enum { Scout = 1, Attack = 2, Defend = 3 };
};

class EEnemyState
{
public:
  enum { Unknown = 0, Near = 1, Midway = 2, Far = 3 };
};

class EPowerType
{
public:
  // Separate bits that can be combined: Units with Incomplete is 1 + 16 = 17.
  enum { Units = 1, Buildings = 2, Incomplete = 16, Queued = 32 };
};

class EBuildPlacement
{
public:
  // Default is a bit of its own, so an empty set does not contain it.
  enum { Default = 1, Expansion = 2, NearStart = 4, PreferGas = 8, AwayFromEnemy = 16, NearOwn = 32 };
};

class EGridMethod
{
public:
  enum { Rows = 1, Columns = 2 };
};

class EGridDirection
{
public:
  enum { Forward = 1, Backward = 2 };
};
