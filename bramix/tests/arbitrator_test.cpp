// The bid heap and the Arbitrator: which bid is on top, who is offered a unit, what an answer
// does, when a bid may be raised, and what is left of a unit after its bids and its end.
#include "FakeGame.h"

#include "production/Arbitrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
using Heap = BidHeap<int, double>;

TEST(BramixBidHeap, OrderAndBookkeeping)
{
  struct Case
  {
    std::string name;
    std::function<void(Heap&)> act;
    int top;
    double topBid;
    int size;
  };
  // Bids rise only past a smaller parent and sink only below a larger child, which the tie cases
  // pin down: controller 1 at 100 goes to 50, sinks below 2, and back at 100 stays below it. In
  // the case with six pairs and erase(4), the last pair, 85, lands at place 3 under the 20 at
  // place 1 and has to rise; the top is 100 either way, so only the loop below would notice an 85
  // left there.
  const Case cases[] = {
      {"equal bids keep the first", [](Heap& h) { h.set(1, 100); h.set(2, 100); }, 1, 100, 2},
      {"down and back up puts the second on top",
       [](Heap& h) { h.set(1, 100); h.set(2, 100); h.set(1, 50); h.set(1, 100); }, 2, 100, 2},
      {"push keeps an old bid", [](Heap& h) { h.set(1, 30); h.push({1, 90}); h.set(2, 60); }, 2, 60, 2},
      {"set replaces it", [](Heap& h) { h.set(1, 30); h.set(1, 90); h.set(2, 60); }, 1, 90, 2},
      {"the moved last pair rises past its new parent",
       [](Heap& h) { h.set(1, 100); h.set(2, 10); h.set(3, 90); h.set(4, 5); h.set(5, 4); h.set(6, 80); h.erase(1); },
       3, 90, 5},
      {"a pair moved into the middle rises past its new parent",
       [](Heap& h) { h.set(1, 100); h.set(2, 20); h.set(3, 90); h.set(4, 10); h.set(5, 15); h.set(6, 85); h.erase(4); },
       1, 100, 5},
      {"a new pair rises past a parent below the top",
       [](Heap& h) { h.set(1, 100); h.set(2, 10); h.set(3, 90); h.set(4, 50); }, 1, 100, 4},
      {"of equal children the earlier rises", [](Heap& h) { h.set(1, 100); h.set(2, 50); h.set(3, 50); h.set(1, 10); },
       2, 50, 3},
      {"a bid set again stays above an equal left child", [](Heap& h) { h.set(1, 50); h.set(2, 50); h.set(1, 50); },
       1, 50, 2},
      {"and above an equal right child",
       [](Heap& h) { h.set(1, 50); h.set(2, 40); h.set(3, 50); h.set(1, 50); }, 1, 50, 3},
      {"pop takes the top", [](Heap& h) { h.set(1, 10); h.set(2, 70); h.set(3, 40); h.pop(); }, 3, 40, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Heap heap;
    c.act(heap);
    ASSERT_EQ(heap.size(), c.size);
    EXPECT_EQ(heap.top().first, c.top);
    EXPECT_EQ(heap.top().second, c.topBid);
    ASSERT_EQ(heap.positions.size(), heap.entries.size());
    // positions must map each controller to its index in entries, and a parent at (i - 1) / 2 may
    // equal but not be below its child; place 3 is checked against place 1, for example.
    for (std::size_t i = 0; i < heap.entries.size(); ++i)
    {
      EXPECT_EQ(heap.positions[heap.entries[i].first], static_cast<int>(i));
      if (i > 0)
      {
        EXPECT_GE(heap.entries[(i - 1) / 2].second, heap.entries[i].second);
      }
    }
  }

  // An empty heap takes a pop without effect and answers false to erasing a controller it does not
  // hold.
  Heap heap;
  heap.pop();
  EXPECT_FALSE(heap.erase(7));
  heap.set(7, 20);
  // One past the last pair is outside the heap too.
  EXPECT_EQ(heap.percolateUp(1), -1);
  EXPECT_EQ(heap.percolateDown(1), -1);
  EXPECT_EQ(heap.percolateUp(-1), -1);
  EXPECT_EQ(heap.percolateDown(-1), -1);
  // A lone pair has nowhere to sink and reports its own place, 0; -1 stands for a place outside
  // the heap.
  EXPECT_EQ(heap.percolateDown(0), 0);
  EXPECT_TRUE(heap.erase(7));
  EXPECT_TRUE(heap.empty());
  EXPECT_TRUE(heap.positions.empty());
  EXPECT_EQ(heap.percolateUp(0), -1);
  EXPECT_EQ(heap.percolateDown(3), -1);
}

// Random sets, pushes, erases and pops on up to nine controllers with few distinct bids (so
// ties are common), checked after each step against a plain map of the bids.
TEST(BramixBidHeap, AgreesWithAMapOfTheBidsUnderRandomChanges)
{
  // The generator's sequence is fixed for a seed, so a failing seed in the trace can be run again
  // with the same steps.
  for (unsigned seed = 1; seed <= 40; ++seed)
  {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Heap heap;
    std::map<int, double> model;
    for (int step = 0; step < 200; ++step)
    {
      const int controller = below(9);
      const double bid = 10.0 * below(6);
      switch (below(5))
      {
      case 0:
        // push leaves an existing bid alone, as try_emplace does in the model, while set below
        // overwrites.
        heap.push({controller, bid});
        model.try_emplace(controller, bid);
        break;
      case 1:
        EXPECT_EQ(heap.erase(controller), model.erase(controller) == 1);
        break;
      case 2:
        // With equal bids the model cannot tell which controller pop will take, so the top is read
        // from the heap first and that one is removed from the model.
        if (!heap.empty())
        {
          EXPECT_EQ(model.at(heap.top().first), heap.top().second);
          model.erase(heap.top().first);
        }
        heap.pop();
        break;
      default:
        EXPECT_TRUE(heap.set(controller, bid));
        model[controller] = bid;
      }
      ASSERT_EQ(heap.size(), static_cast<int>(model.size())) << "step " << step;
      ASSERT_EQ(heap.positions.size(), model.size());
      for (std::size_t i = 0; i < heap.entries.size(); ++i)
      {
        const auto& [who, what] = heap.entries[i];
        ASSERT_EQ(heap.positions.at(who), static_cast<int>(i)) << "step " << step;
        ASSERT_EQ(model.at(who), what) << "step " << step;
        EXPECT_EQ(heap.get(who), what);
        if (i > 0)
        {
          ASSERT_GE(heap.entries[(i - 1) / 2].second, what) << "step " << step << ", place " << i;
        }
      }
      if (!model.empty())
      {
        // Starting from 0 is enough, as the bids run from 0 to 50. Only the bid is compared,
        // because any of several equal controllers may be on top.
        double highest = 0;
        for (const auto& [who, what] : model)
          highest = std::max(highest, what);
        EXPECT_EQ(heap.top().second, highest);
      }
    }
  }
}

class Named : public Arbitrator::Controller<Unit*, double>
{
public:
  explicit Named(std::string name) : name(std::move(name)) {}
  void onRevoke(Unit*, double) override {}
  std::string getName() const override { return name; }
  void update() override {}
  void onOffer(std::set<Unit*>) override {}
  std::string name;
};

// Names shorter than three characters give the placeholder of question marks; three are just
// enough and come back whole.
TEST(BramixController, TheShortNameIsTheFirstThreeCharacters)
{
  EXPECT_EQ(Named("AB").getShortName(), "???");
  EXPECT_EQ(Named("Tech Manager").getShortName(), "Tec");
  EXPECT_EQ(Named("Upgrade Manager").getShortName(), "Upg");
  Named plain("Any");
  EXPECT_EQ(plain.getShortName(), "Any");
  EXPECT_FALSE(plain.hasUnit(nullptr));
}

using Arb = Arbitrator::Arbitrator<Unit*, double>;

// A controller whose answers the test scripts; it records what it is offered and revoked.
class Scripted : public Arbitrator::Controller<Unit*, double>
{
public:
  Scripted(Arb& arbitrator, std::string name) : arbitrator(arbitrator), name(std::move(name)) {}
  void onRevoke(Unit* unit, double bid) override { revokes.push_back({unit, bid}); }
  std::string getName() const override { return name; }
  void update() override {}
  void onOffer(std::set<Unit*> units) override
  {
    // Each call adds one set, so the number of entries counts offers made, not units.
    offers.push_back(units);
    // Without an answer set the offer stays open, which the test of unanswered offers relies on.
    if (answer)
      for (Unit* unit : units)
        answer(unit);
  }

  Arb& arbitrator;
  std::string name;
  std::function<void(Unit*)> answer;
  std::vector<std::set<Unit*>> offers;
  std::vector<std::pair<Unit*, double>> revokes;
};

class BramixArbitrator : public ::testing::Test
{
protected:
  // The members are built in the order they are declared: World before U, which is a unit of it,
  // and Arbiter before the two controllers that keep a reference to it.
  BramixArbitrator() : U(&World.Add(&World.Own, UnitTypes::Terran_Barracks)), A(Arbiter, "A"), B(Arbiter, "B") {}

  FakeWorld World;
  Unit* U;
  Arb Arbiter;
  Scripted A, B;
};

// Declining at 0 takes A's bid away and leaves B as the one bidder. Declining at 40 keeps it, but
// below B's 50, so B is next on top and two bidders remain.
TEST_F(BramixArbitrator, ADeclinedUnitGoesToTheNextBidderInTheSameUpdate)
{
  for (double declined : {0.0, 40.0})
  {
    SCOPED_TRACE(declined);
    Arb arbiter;
    Scripted a(arbiter, "A"), b(arbiter, "B");
    a.answer = [&](Unit* unit) { EXPECT_TRUE(arbiter.decline(&a, unit, declined)); };
    b.answer = [&](Unit* unit) { EXPECT_TRUE(arbiter.accept(&b, unit)); };
    arbiter.setBid(&a, U, 100);
    arbiter.setBid(&b, U, 50);
    arbiter.update();
    ASSERT_EQ(a.offers.size(), 1u);
    ASSERT_EQ(b.offers.size(), 1u);
    EXPECT_EQ(arbiter.owners[U], &b);
    EXPECT_EQ(arbiter.getAllBidders(U).size(), declined == 0 ? 1u : 2u);
  }
}

// The revoke has to arrive before accept returns, so it is checked inside A's answer. The number
// passed to the old owner is the winning bid of 100, not its own 50.
TEST_F(BramixArbitrator, AcceptingRevokesFromTheOwnerInsideTheAccept)
{
  B.answer = [&](Unit* unit) { Arbiter.accept(&B, unit); };
  Arbiter.setBid(&B, U, 50);
  Arbiter.update();
  ASSERT_EQ(Arbiter.owners[U], &B);

  A.answer = [&](Unit* unit) {
    EXPECT_TRUE(Arbiter.accept(&A, unit));
    ASSERT_EQ(B.revokes.size(), 1u);
    EXPECT_EQ(B.revokes[0], std::make_pair(U, 100.0));
  };
  Arbiter.setBid(&A, U, 100);
  Arbiter.update();
  EXPECT_EQ(Arbiter.owners[U], &A);
}

// Both bids are gone after one update, as B is offered the unit once A has let it pass. hasBid
// still says true: the unit stays known without any bidder.
TEST_F(BramixArbitrator, AnUnansweredOfferIsDeclinedAtZero)
{
  Arbiter.setBid(&A, U, 100);
  Arbiter.setBid(&B, U, 50);
  Arbiter.update();
  ASSERT_EQ(A.offers.size(), 1u);
  ASSERT_EQ(B.offers.size(), 1u);
  EXPECT_EQ(Arbiter.owners.count(U), 0u);
  EXPECT_TRUE(Arbiter.getAllBidders(U).empty());
  EXPECT_TRUE(Arbiter.hasBid(U));
}

TEST_F(BramixArbitrator, RaisesAreAllowedOnlyOnTheOfferedUnitsNotDeclined)
{
  Unit* other = &World.Add(&World.Own, UnitTypes::Terran_Factory);
  Unit* declined = &World.Add(&World.Own, UnitTypes::Terran_Starport);
  std::vector<bool> raised;
  bool declinedOnce = false;
  // A is offered U and the declined unit, B the other one. A declines at 10 and may not go back up
  // to 60; as its 10 is still the highest bid, the unit is offered again. The flag makes that
  // second answer an accept, since another decline at 10 would withdraw the bid.
  A.answer = [&](Unit* unit) {
    if (unit == declined && !declinedOnce)
    {
      declinedOnce = true;
      Arbiter.decline(&A, unit, 10);
      raised.push_back(Arbiter.setBid(&A, unit, 60));
      return;
    }
    Arbiter.accept(&A, unit);
    if (unit != U)
      return;
    raised.push_back(Arbiter.setBid(&A, unit, 100));
    raised.push_back(Arbiter.setBid(&A, other, 100));  // offered to B in this round
  };
  B.answer = [&](Unit* unit) { Arbiter.accept(&B, unit); };
  Arbiter.setBid(&A, U, 50);
  Arbiter.setBid(&A, declined, 50);
  Arbiter.setBid(&A, other, 10);
  Arbiter.setBid(&B, other, 50);
  Arbiter.update();
  // U sorts before the declined unit.
  EXPECT_EQ(raised, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Arbiter.owners[declined], &A);
  ASSERT_FALSE(Arbiter.getAllBidders(U).empty());
  EXPECT_EQ(Arbiter.getAllBidders(U).front().second, 100);
  EXPECT_EQ(Arbiter.owners[other], &B);

  // During a revoke made by an accept nothing can be raised.
  std::vector<bool> duringRevoke;
  // Scripted only records a revoke; this one also runs a script, which has to be set before the
  // first revoke because calling an empty std::function throws.
  struct Reviser : Scripted
  {
    using Scripted::Scripted;
    std::function<void(Unit*)> revoked;
    void onRevoke(Unit* unit, double bid) override
    {
      Scripted::onRevoke(unit, bid);
      revoked(unit);
    }
  } owner(Arbiter, "Owner");
  owner.answer = [&](Unit* unit) { Arbiter.accept(&owner, unit); };
  owner.revoked = [&](Unit* unit) {
    duringRevoke.push_back(Arbiter.setBid(&owner, unit, 500));
    duringRevoke.push_back(Arbiter.accept(&owner, unit));
  };
  Unit* contested = &World.Add(&World.Own, UnitTypes::Terran_Academy);
  Arbiter.setBid(&owner, contested, 20);
  Arbiter.update();
  Scripted c(Arbiter, "C");
  c.answer = [&](Unit* unit) { Arbiter.accept(&c, unit); };
  // 30 beats the owner's 20, so C's accept triggers the revoke in which the owner tries to raise
  // to 500 and to accept; both are refused and C keeps the unit.
  Arbiter.setBid(&c, contested, 30);
  Arbiter.update();
  EXPECT_EQ(duringRevoke, (std::vector<bool>{false, false}));
  EXPECT_EQ(Arbiter.owners[contested], &c);
  // Outside the round raises are free.
  EXPECT_TRUE(Arbiter.setBid(&owner, contested, 90));

  // During an offer a unit not offered keeps taking its bid again unraised, or lowered.
  std::vector<bool> unraised;
  Unit* kept = &World.Add(&World.Own, UnitTypes::Terran_Armory);
  Unit* offered = &World.Add(&World.Own, UnitTypes::Terran_Bunker);
  Arbiter.setBid(&B, kept, 40);
  Arbiter.update();
  // A records the two results and gives no answer to its own offer. Bidding 40 again or going down
  // to 30 is no raise, so B's bids on a unit outside the offer are taken.
  A.answer = [&](Unit*) {
    unraised.push_back(Arbiter.setBid(&B, kept, 40));
    unraised.push_back(Arbiter.setBid(&B, kept, 30));
  };
  Arbiter.setBid(&A, offered, 200);
  Arbiter.update();
  EXPECT_EQ(unraised, (std::vector<bool>{true, true}));
}

// True when any of the units took the bid, wherever it stands in the set.
TEST_F(BramixArbitrator, BidsOnSeveralUnitsAreTakenWhenAnyIsTaken)
{
  // An empty set and a missing controller give false; a null unit beside a real one does not spoil
  // the result.
  EXPECT_FALSE(Arbiter.setBids(&A, {}, 10));
  EXPECT_FALSE(Arbiter.setBids(nullptr, {U}, 10));
  EXPECT_TRUE(Arbiter.setBids(&A, {nullptr, U}, 10));
  Unit* other = &World.Add(&World.Own, UnitTypes::Terran_Factory);
  UnitGroup group;
  group.push_back(other);
  EXPECT_TRUE(Arbiter.setBidsForGroup(&B, group, 20));
  ASSERT_EQ(Arbiter.getAllBidders(other).size(), 1u);
  EXPECT_EQ(Arbiter.getAllBidders(other).front().second, 20);
  Arbiter.onRemoveObject(U);
  Arbiter.onRemoveObject(other);

  // Owning the later unit, A is offered the earlier one and raises both: only the offered one rises.
  Unit* first = std::min(U, other);
  // A set orders its units by address, so the refused unit comes last, and a result taken from the
  // last unit alone would be false.
  Unit* last = std::max(U, other);
  A.answer = [&](Unit* unit) { Arbiter.accept(&A, unit); };
  Arbiter.setBid(&A, last, 10);
  Arbiter.update();
  ASSERT_EQ(Arbiter.owners[last], &A);
  bool raised = false;
  A.answer = [&](Unit* unit) {
    Arbiter.accept(&A, unit);
    raised = Arbiter.setBids(&A, {first, last}, 90);
  };
  Arbiter.setBid(&A, first, 5);
  Arbiter.update();
  EXPECT_TRUE(raised);
  EXPECT_EQ(Arbiter.getAllBidders(first).front().second, 90);
  EXPECT_EQ(Arbiter.getAllBidders(last).front().second, 10);
}

// Inside an offer a controller may answer only for units it tops; its own unit stays its own.
TEST_F(BramixArbitrator, InsideAnOfferOnlyTheTopBidderAnswersAndAnOwnerKeepsItsUnit)
{
  Unit* held = &World.Add(&World.Own, UnitTypes::Terran_Factory);
  Unit* unbid = &World.Add(&World.Own, UnitTypes::Terran_Starport);
  A.answer = [&](Unit* unit) { Arbiter.accept(&A, unit); };
  Arbiter.setBid(&A, held, 30);
  Arbiter.update();
  ASSERT_EQ(Arbiter.owners[held], &A);

  // Null and a unit without A's bid are refused. The held unit, topped and owned by A, may be
  // accepted again, and A gets no revoke for a unit it already has.
  std::vector<bool> answers;
  A.answer = [&](Unit* unit) {
    answers.push_back(Arbiter.accept(&A, nullptr));
    answers.push_back(Arbiter.accept(&A, unbid));
    answers.push_back(Arbiter.decline(&A, unbid, 0));
    answers.push_back(Arbiter.accept(&A, held));
    answers.push_back(Arbiter.accept(&A, unit));
  };
  Arbiter.setBid(&A, U, 50);
  Arbiter.update();
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_TRUE(A.revokes.empty());
  EXPECT_EQ(Arbiter.owners[held], &A);
  EXPECT_FALSE(Arbiter.hasBid(nullptr));
}

// A removed unit is gone from the owners and from the units still to offer.
TEST_F(BramixArbitrator, ARemovedUnitIsNeitherOwnedNorOfferedLater)
{
  A.answer = [&](Unit* unit) { Arbiter.accept(&A, unit); };
  Arbiter.setBid(&A, U, 30);
  Arbiter.update();
  // B's bid of 60 would have B offered the unit at the next update; the removal in between has to
  // cancel that too.
  Arbiter.setBid(&B, U, 60);
  Arbiter.onRemoveObject(U);
  EXPECT_EQ(Arbiter.owners.count(U), 0u);
  Arbiter.update();
  EXPECT_TRUE(B.offers.empty());
  EXPECT_FALSE(Arbiter.hasBid(U));
}

// Withdrawing only takes the bid out; the owner keeps the unit until the next update, which
// revokes it with a bid of 0. The unit is still known then, and onRemoveObject is what clears it.
TEST_F(BramixArbitrator, AWithdrawnBidIsRevokedAtTheNextUpdateAndTheUnitIsForgottenOnRemove)
{
  A.answer = [&](Unit* unit) { Arbiter.accept(&A, unit); };
  Arbiter.setBid(&A, U, 100);
  Arbiter.update();
  ASSERT_EQ(Arbiter.owners[U], &A);
  // A repeated bid by the owner marks the unit but offers nothing.
  Arbiter.setBid(&A, U, 100);
  Arbiter.update();
  EXPECT_EQ(A.offers.size(), 1u);

  EXPECT_TRUE(Arbiter.removeBid(&A, U));
  EXPECT_TRUE(A.revokes.empty());
  Arbiter.update();
  ASSERT_EQ(A.revokes.size(), 1u);
  EXPECT_EQ(A.revokes[0], std::make_pair(U, 0.0));
  EXPECT_EQ(Arbiter.owners.count(U), 0u);
  EXPECT_TRUE(Arbiter.hasBid(U));
  Arbiter.onRemoveObject(U);
  EXPECT_FALSE(Arbiter.hasBid(U));
  EXPECT_TRUE(Arbiter.getAllBidders(U).empty());
}

TEST_F(BramixArbitrator, MisuseIsAnsweredFalseAndAMissingUnitWaitsForALaterBid)
{
  EXPECT_FALSE(Arbiter.setBid(nullptr, U, 1));
  EXPECT_FALSE(Arbiter.setBid(&A, nullptr, 1));
  EXPECT_FALSE(Arbiter.accept(&A, U));
  EXPECT_FALSE(Arbiter.decline(&A, U, 0));
  EXPECT_FALSE(Arbiter.removeBid(&A, nullptr));
  EXPECT_FALSE(Arbiter.removeBid(nullptr, U));
  // On top of the unit's bids, but outside an offer.
  ASSERT_TRUE(Arbiter.setBid(&A, U, 80));
  EXPECT_FALSE(Arbiter.accept(&A, U));
  EXPECT_FALSE(Arbiter.decline(&A, U, 0));
  EXPECT_TRUE(Arbiter.removeBid(&A, U));

  FakeUnit& gone = World.Add(&World.Own, UnitTypes::Terran_Factory);
  gone.Exists = false;
  // A bid on a unit that does not exist is taken, but update makes no offer for it; once it exists
  // and is bid on again, one offer follows.
  EXPECT_TRUE(Arbiter.setBid(&A, &gone, 70));
  Arbiter.update();
  EXPECT_TRUE(A.offers.empty());
  gone.Exists = true;
  Arbiter.setBid(&A, &gone, 70);
  Arbiter.update();
  ASSERT_EQ(A.offers.size(), 1u);
  EXPECT_EQ(A.offers[0], std::set<Unit*>{&gone});

  // A decline with the bid it has withdraws it; B, not on top, may not answer.
  A.answer = [&](Unit* unit) {
    EXPECT_FALSE(Arbiter.accept(&B, unit));
    EXPECT_TRUE(Arbiter.decline(&A, unit, 80));
  };
  Arbiter.setBid(&A, U, 80);
  Arbiter.setBid(&B, U, 5);
  Arbiter.update();
  const auto bidders = Arbiter.getAllBidders(U);
  ASSERT_EQ(bidders.size(), 0u);  // B declined at 0 for leaving its offer unanswered
  EXPECT_EQ(B.offers.size(), 1u);
}
}  // namespace
