#pragma once
// A manager that competes for units it does not make: it bids for them through the Arbitrator,
// which offers each unit to its highest bidder once a frame and tells the former owner when a
// unit is taken away. The controllers are deleted through their own classes, never through
// this interface.
#include <set>
#include <string>

namespace Arbitrator
{
template <class Unit, class Bid>
class Controller
{
public:
  virtual void onRevoke(Unit unit, Bid bid) = 0;
  virtual std::string getName() const = 0;
  // The first three characters of the name; "???" for a shorter name.
  virtual std::string getShortName() const
  {
    const std::string name = getName();
    return name.size() < 3 ? "???" : name.substr(0, 3);
  }
  virtual void update() = 0;
  virtual void addUnit(Unit) {}
  virtual bool hasUnit(Unit) { return false; }
  virtual void onOffer(std::set<Unit> units) = 0;

protected:
  ~Controller() = default;
};
}  // namespace Arbitrator
