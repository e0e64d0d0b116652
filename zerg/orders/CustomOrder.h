#pragma once
// A unit's order: a small state machine stepped once a frame. Orders are given by prototype:
// the giver builds one without owner and SetUnitOrder gives the unit a clone of it.
#include <BWAPI.h>

#include <boost/function.hpp>

#include <set>
#include <string>

class CustomOrder
{
public:
  CustomOrder() : Owner(nullptr) {}
  CustomOrder(const CustomOrder& other) = default;
  virtual ~CustomOrder() {}

  // A new heap copy, all fields included; owned by the caller.
  virtual CustomOrder* Clone() const = 0;
  // One step of the state machine.
  virtual void Execute() = 0;
  virtual bool IsFinished() const { return false; }
  // ":" and the class name, then one line per field.
  virtual std::string ToString() const { return ""; }
  // Called once the order belongs to its unit.
  virtual void OwnerInitialize() {}

  BWAPI::Unit* Owner; // null in a prototype
  boost::function<void(CustomOrder*)> OnFinished;
};

// The order of a new unit: finished from the start, so the order assignment takes it at once.
class OrderEmpty : public CustomOrder
{
public:
  CustomOrder* Clone() const override { return new OrderEmpty(*this); }
  void Execute() override {}
  bool IsFinished() const override { return true; }
  std::string ToString() const override { return ":OrderEmpty"; }
};

// A frame stamp; 0 when not running.
class FrameTimer
{
public:
  void Start(int frames);
  bool IsRunning() const;
  void Stop() { Stamp = 0; }

  int Stamp = 0;
};

std::set<BWAPI::Unit*> UnitSetUnion(const std::set<BWAPI::Unit*>& first, const std::set<BWAPI::Unit*>& second);
