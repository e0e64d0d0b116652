#pragma once
// A manager that competes for units through the Arbitrator: it bids, and once a frame it is
// offered the units on which it is the highest bidder, which it accepts or declines.
#include <set>
#include <string>

namespace Arbitrator
{
template <class Object, class Bid>
class Controller
{
public:
  // The objects on which this controller is now the top bidder; answer each with accept or
  // decline before returning (an unanswered one loses this controller's bid).
  virtual void onOffer(std::set<Object> objects) = 0;
  // The object is taken away: another controller accepted it with `bid`, or every bid on it
  // was withdrawn (bid 0).
  virtual void onRevoke(Object object, Bid bid) = 0;
  virtual std::string getName() const = 0;
  // The first three characters of the name; "???" for a name shorter than that.
  virtual std::string getShortName() const
  {
    const std::string name = getName();
    return name.size() < 3 ? std::string("???") : name.substr(0, 3);
  }
  virtual void update() = 0;

protected:
  // Controllers are owned and destroyed as what they are, never through this interface.
  ~Controller() = default;
};
} // namespace Arbitrator
