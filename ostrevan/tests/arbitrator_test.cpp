// The Arbitrator's hand-out of units: offers to the top bidder, raises and declines inside
// offers and revokes, withdrawn bids, and the bid heap's order.
#include "arbitrator/Arbitrator.h"

#include "support/StubGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using BWAPI::Unit;

namespace
{
typedef Arbitrator::Arbitrator<Unit*, double> Arb;

// A controller that records what it is offered and revoked and answers as the test says
// (by default it accepts every offered unit).
class Bidder : public Arbitrator::Controller<Unit*, double>
{
public:
  // Keeps a reference to the arbitrator and not a copy, so the arbitrator must outlive the bidder.
  // Rig and Seven hold to this by declaring theirs before their bidders.
  Bidder(Arb& arbitrator, std::string name) : arbitrator(arbitrator), name(std::move(name)) {}

  void onOffer(std::set<Unit*> units) override
  {
    offers.push_back(units);
    // A set answer replaces the default entirely: units it neither accepts nor declines stay
    // unanswered, which some cases rely on.
    if (answer)
      answer(units);
    else
      for (Unit* unit : units)
        arbitrator.accept(this, unit);
  }
  void onRevoke(Unit* unit, double bid) override
  {
    // The bid is the one that took the unit away, not this bidder's own: 20 when outbid by 20, and
    // 0 when its own bid was withdrawn.
    revokes.push_back({unit, bid});
    if (whenRevoked)
      whenRevoked(unit);
  }
  std::string getName() const override { return name; }
  void update() override {}

  Arb& arbitrator;
  std::string name;
  // Runs inside onOffer, so accept and decline called from it fall within an open offer.
  std::function<void(std::set<Unit*>)> answer;
  std::function<void(Unit*)> whenRevoked;
  std::vector<std::set<Unit*>> offers;
  std::vector<std::pair<Unit*, double>> revokes;
};

// Members are built in the order they are declared, so the arbitrator has to stay above the two
// bidders that refer to it.
struct Rig
{
  Arb arbitrator;
  Bidder a{arbitrator, "A"}, b{arbitrator, "B"};
  bwtest::StubUnit units[3];
  Unit* u1 = &units[0];
  Unit* u2 = &units[1];

  // Returns -1 when the bidder has no bid on the unit, which no bid in these cases equals. bidsOn
  // gives null for a unit without bids, so the heap is tested before it is asked.
  double bid(Bidder& bidder, Unit* unit) const
  {
    const auto* heap = arbitrator.bidsOn(unit);
    return heap && heap->contains(&bidder) ? heap->get(&bidder) : -1;
  }
};

struct Case
{
  const char* name;
  std::function<void(Rig&)> run;
};

// Each name becomes part of a test's name, so it must be unique and made of letters and digits
// only.
const Case cases[] = {
    {"EqualBidsOfferTheFirstEntered",
     [](Rig& r) {
       // B bids first although A lies earlier in the rig, so breaking the tie by ascending address
       // would pick A and fail.
       r.arbitrator.setBid(&r.b, r.u1, 5);
       r.arbitrator.setBid(&r.a, r.u1, 5);
       r.arbitrator.update();
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.b);
       EXPECT_TRUE(r.a.offers.empty());
     }},
    {"AcceptingAgainRevokesOnlyAnotherOwner",
     [](Rig& r) {
       r.arbitrator.setBid(&r.b, r.u1, 5);
       r.arbitrator.update();
       // The second accept finds A already the owner. It must still return true, without revoking
       // the unit from A or a second time from B.
       r.a.answer = [&](std::set<Unit*> units) {
         for (Unit* unit : units)
           for (int i = 0; i < 2; ++i)
             EXPECT_TRUE(r.arbitrator.accept(&r.a, unit));
       };
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.update();
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.a);
       EXPECT_EQ(r.b.revokes.size(), 1u);
       EXPECT_TRUE(r.a.revokes.empty()) << "its own unit is not taken from it";
     }},
    {"RaiseInsideOnRevokeRefusedLoweringTaken",
     [](Rig& r) {
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.update();
       // Both start as the opposite of what is expected, so the case also fails if onRevoke is not
       // called.
       bool raised = true, lowered = false;
       r.a.whenRevoked = [&](Unit* unit) {
         // 30 would beat the 20 that has just won the unit, so it is refused during the revoke;
         // the 5 after it can't win the unit back and is taken.
         raised = r.arbitrator.setBid(&r.a, unit, 30);
         lowered = r.arbitrator.setBid(&r.a, unit, 5);
       };
       r.arbitrator.setBid(&r.b, r.u1, 20);
       r.arbitrator.update();
       ASSERT_EQ(r.a.revokes.size(), 1u);
       EXPECT_EQ(r.a.revokes[0].second, 20);
       EXPECT_FALSE(raised);
       EXPECT_TRUE(lowered);
       EXPECT_EQ(r.bid(r.a, r.u1), 5);
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.b);
     }},
    {"RaiseInsideOnOfferOnlyOnTheOfferUntilDeclined",
     [](Rig& r) {
       // A leads on the first unit and trails B's 20 on the second, so A's offer holds the first
       // unit alone.
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.setBid(&r.a, r.u2, 10);
       r.arbitrator.setBid(&r.b, r.u2, 20);
       std::vector<bool> answers;
       r.a.answer = [&](std::set<Unit*> units) {
         // The decline leaves A's bid of 5 as the only one on the unit, so A is offered it again
         // and this second call must settle it.
         if (!answers.empty())
         {
           r.arbitrator.accept(&r.a, r.u1);
           return;
         }
         ASSERT_EQ(units, std::set<Unit*>{r.u1});
         answers.push_back(r.arbitrator.setBid(&r.a, r.u1, 50));
         // 15 raises A's 10 on a unit outside this offer, so it is refused.
         answers.push_back(r.arbitrator.setBid(&r.a, r.u2, 15));
         // Declining with 5 lowers the bid from 10 to 5 and ends the right to raise it, so the 60
         // that follows is refused.
         answers.push_back(r.arbitrator.decline(&r.a, r.u1, 5));
         answers.push_back(r.arbitrator.setBid(&r.a, r.u1, 60));
       };
       r.arbitrator.update();
       // The parentheses keep the commas in the braces from splitting the macro's arguments.
       EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
       EXPECT_EQ(r.bid(r.a, r.u1), 5);
       EXPECT_EQ(r.bid(r.a, r.u2), 10);
     }},
    {"DeclineAtOrAboveTheBidWithdrawsIt",
     [](Rig& r) {
       // One value equals the bid and one lies above it. The first pass leaves the unit without
       // bids or owner, so the second starts from the same state.
       for (double declined : {10.0, 25.0})
       {
         r.arbitrator.setBid(&r.a, r.u1, 10);
         r.a.answer = [&](std::set<Unit*>) { EXPECT_TRUE(r.arbitrator.decline(&r.a, r.u1, declined)); };
         r.arbitrator.update();
         EXPECT_EQ(r.arbitrator.bidsOn(r.u1), nullptr) << declined;
         EXPECT_EQ(r.arbitrator.getOwner(r.u1), nullptr);
       }
     }},
    {"OnlyTheTopBidderDeclines",
     [](Rig& r) {
       r.arbitrator.setBid(&r.a, r.u1, 20);
       r.arbitrator.setBid(&r.b, r.u1, 10);
       bool byB = true;
       r.a.answer = [&](std::set<Unit*>) {
         // B's 10 is below A's 20, so B has nothing to decline, and its bid must stand.
         byB = r.arbitrator.decline(&r.b, r.u1, 0);
         r.arbitrator.accept(&r.a, r.u1);
       };
       r.arbitrator.update();
       EXPECT_FALSE(byB);
       EXPECT_EQ(r.bid(r.b, r.u1), 10);
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.a);
     }},
    {"UnansweredUnitGoesToTheNextBidderInTheSameFrame",
     [](Rig& r) {
       // An answer that does nothing still suppresses the default accept.
       r.a.answer = [](std::set<Unit*>) {};
       r.arbitrator.setBid(&r.a, r.u1, 20);
       r.arbitrator.setBid(&r.b, r.u1, 10);
       r.arbitrator.update();
       // A is asked once, loses its bid for not answering, and B gets the unit within the same
       // single update.
       EXPECT_EQ(r.a.offers.size(), 1u);
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.b);
       EXPECT_EQ(r.bid(r.a, r.u1), -1);
     }},
    {"OnlyBiddersRemoveBidRevokesWithZeroAtTheNextUpdate",
     [](Rig& r) {
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.update();
       EXPECT_TRUE(r.arbitrator.removeBid(&r.a, r.u1));
       // removeBid itself doesn't call the owner back; the revoke comes with the next update.
       EXPECT_TRUE(r.a.revokes.empty());
       r.arbitrator.update();
       ASSERT_EQ(r.a.revokes.size(), 1u);
       EXPECT_EQ(r.a.revokes[0], std::make_pair(r.u1, 0.0));
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), nullptr);
     }},
    {"NonBiddersRemoveBidIsTrueAndChangesNothing",
     [](Rig& r) {
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.update();
       // True here doesn't mean that a bid was removed: B had none.
       EXPECT_TRUE(r.arbitrator.removeBid(&r.b, r.u1));
       r.arbitrator.update();
       EXPECT_EQ(r.bid(r.a, r.u1), 10);
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.a);
       // Still one offer after two updates: a unit whose owner remains the top bidder is not
       // offered again.
       EXPECT_EQ(r.a.offers.size(), 1u);
       EXPECT_TRUE(r.a.revokes.empty());
     }},
    {"NullControllerOrUnitIsRefused",
     [](Rig& r) {
       EXPECT_FALSE(r.arbitrator.setBid(nullptr, r.u1, 10));
       EXPECT_FALSE(r.arbitrator.setBid(&r.a, nullptr, 10));
       EXPECT_FALSE(r.arbitrator.removeBid(nullptr, r.u1));
       EXPECT_FALSE(r.arbitrator.removeBid(&r.a, nullptr));
       // The null checks on accept and decline are made inside an offer, because outside one
       // accept is refused anyway and a false would prove nothing.
       r.a.answer = [&](std::set<Unit*>) {
         EXPECT_FALSE(r.arbitrator.accept(nullptr, r.u1));
         EXPECT_FALSE(r.arbitrator.accept(&r.a, nullptr));
         EXPECT_FALSE(r.arbitrator.decline(nullptr, r.u1, 0));
         EXPECT_FALSE(r.arbitrator.decline(&r.a, nullptr, 0));
         // The four refusals before this must leave the offer open.
         EXPECT_TRUE(r.arbitrator.accept(&r.a, r.u1));
       };
       r.arbitrator.setBid(&r.a, r.u1, 10);
       r.arbitrator.update();
       EXPECT_EQ(r.arbitrator.getOwner(r.u1), &r.a);
       EXPECT_FALSE(r.arbitrator.accept(&r.a, r.u1)) << "outside an offer";
     }},
    {"ShortNameIsThreeCharactersOrQuestionMarks",
     [](Rig& r) {
       // Two, three and twelve characters: one below the limit, the limit itself, and a name that
       // is cut.
       EXPECT_EQ(Bidder(r.arbitrator, "AB").getShortName(), "???");
       EXPECT_EQ(Bidder(r.arbitrator, "ABC").getShortName(), "ABC");
       EXPECT_EQ(Bidder(r.arbitrator, "Tech Manager").getShortName(), "Tec");
     }},
};

class ArbitratorCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(ArbitratorCase, Holds)
{
  // A new rig for each row, so no bids, owners or answers carry over to the next.
  Rig rig;
  GetParam().run(rig);
}

// The row's name ends the test's name, as in
// Arbitrator/ArbitratorCase.Holds/EqualBidsOfferTheFirstEntered.
INSTANTIATE_TEST_SUITE_P(Arbitrator, ArbitratorCase, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Controllers stand for the bidders: only their addresses matter to the heap.
struct Seven
{
  Arb arbitrator;
  // Owns the bidders; the heaps hold plain pointers to them.
  std::vector<std::unique_ptr<Bidder>> bidders;
  Seven()
  {
    for (int i = 0; i < 7; ++i)
      bidders.emplace_back(new Bidder(arbitrator, "bidder"));
  }
  // A heap of seven whose inner entries each have two children below them.
  static constexpr double Bids[7] = {100, 50, 90, 40, 45, 85, 86};
  // Each bid is no greater than its parent's, so nothing moves while filling and bidder i ends at
  // index i, which the tests below build on.
  void fill(Arbitrator::BidHeap<Unit*, double>& heap) const
  {
    for (int i = 0; i < 7; ++i)
      heap.set(bidders[i].get(), Bids[i]);
  }
};

// The bids in the heap's array order.
std::vector<double> bidsInOrder(const Arbitrator::BidHeap<Unit*, double>& heap)
{
  std::vector<double> order;
  for (const auto& entry : heap.all())
    order.push_back(entry.second);
  return order;
}

TEST(BidHeap, EraseFromTheMiddleRestoresOrderUpwards)
{
  Seven seven;
  Arbitrator::BidHeap<Unit*, double> heap;
  seven.fill(heap);
  // Index 3 is a leaf below the 50 at index 1, while the last entry comes from the other branch,
  // below 90, and so can be greater than 50.
  ASSERT_EQ(heap.all()[3].second, 40);
  // The last entry (86) fills the hole under 50 and must rise above it.
  EXPECT_TRUE(heap.erase(seven.bidders[3].get()));
  EXPECT_EQ(bidsInOrder(heap), (std::vector<double>{100, 86, 90, 50, 45, 85}));
  for (int i = 0; i < 7; ++i)
    if (i != 3)
    {
      // Looks each bid up by its bidder, to show that the lookup followed the entries that moved.
      EXPECT_EQ(heap.get(seven.bidders[i].get()), Seven::Bids[i]) << i;
    }
  EXPECT_FALSE(heap.contains(seven.bidders[3].get()));
  EXPECT_FALSE(heap.erase(seven.bidders[3].get()));
}

TEST(BidHeap, ALoweredTopGivesWayToTheLeftOfTwoEqualChildren)
{
  Seven seven;
  Arbitrator::BidHeap<Unit*, double> heap;
  for (int i = 0; i < 3; ++i)
    heap.set(seven.bidders[i].get(), i == 0 ? 30 : 20);
  ASSERT_EQ(heap.all()[1].first, seven.bidders[1].get());
  // The top falls from 30 to 10 above two bids of 20, and the left one must rise.
  heap.set(seven.bidders[0].get(), 10);
  EXPECT_EQ(heap.top().first, seven.bidders[1].get());
  EXPECT_EQ(heap.all()[1].first, seven.bidders[0].get()) << "it took the left child's place";
  EXPECT_EQ(heap.all()[2].first, seven.bidders[2].get());
}

TEST(BidHeap, ALoweredInnerEntrySinksBelowItsGreaterChild)
{
  Seven seven;
  Arbitrator::BidHeap<Unit*, double> heap;
  seven.fill(heap);
  // 50 becomes 10 above 40 and 45. It must change places with 45, since lifting 40 would put it
  // above a greater bid.
  heap.set(seven.bidders[1].get(), 10);
  EXPECT_EQ(bidsInOrder(heap), (std::vector<double>{100, 45, 90, 40, 10, 85, 86}));
}

TEST(BidHeap, ChangedBidsMoveBothWays)
{
  Seven seven;
  Arbitrator::BidHeap<Unit*, double> heap;
  // Ascending bids make each new entry climb to the top, so the last, 16, ends there.
  for (int i = 0; i < 7; ++i)
    heap.set(seven.bidders[i].get(), 10 + i);
  EXPECT_EQ(heap.top().first, seven.bidders[6].get());
  // 16 drops to 1, which leaves bidder 5's 15 as the greatest.
  heap.set(seven.bidders[6].get(), 1);
  EXPECT_EQ(heap.top().first, seven.bidders[5].get());
  heap.set(seven.bidders[0].get(), 99);
  EXPECT_EQ(heap.top().first, seven.bidders[0].get());
  // Built with true, the heap keeps the smallest bid on top: 3 before 5.
  Arbitrator::BidHeap<Unit*, double> lowest(true);
  lowest.set(seven.bidders[0].get(), 5);
  lowest.set(seven.bidders[1].get(), 3);
  EXPECT_EQ(lowest.top().first, seven.bidders[1].get());
}
} // namespace
