/*
 * Checks how SetUnitOrder starts, replaces and ends orders, and pins down FrameTimer and
 * UnitSetUnion. CountingOrder writes a "start" line when it gets its owner and an "end" line when
 * it is destroyed with one, so the shared OrderEvents list shows the sequence. That list outlives
 * a single test, so it is cleared before anything is recorded.
 */
#include "MatchFixture.h"

#include "orders/CustomOrder.h"
#include "records/Factories.h"

#include <vector>

using namespace BWAPI;

typedef MatchFixture OrderFramework;

namespace
{
std::vector<std::string> OrderEvents;

// An order with a counter of the kind real orders keep (reservations, worker counts).
class CountingOrder : public CustomOrder
{
public:
  explicit CountingOrder(int tag) : Tag(tag) {}
  CountingOrder(const CountingOrder& other) = default;
  ~CountingOrder() override
  {
    // The prototype passed to SetUnitOrder is destroyed too; having no Owner, it adds no "end"
    // line.
    if (Owner != nullptr && !TheGlobal->ShuttingDown)
      OrderEvents.push_back("end " + std::to_string(Tag));
  }
  CustomOrder* Clone() const override { return new CountingOrder(*this); }
  void Execute() override {}
  std::string ToString() const override { return ":CountingOrder\n" + Format(" tag: {0}", Args() << Tag); }
  void OwnerInitialize() override { OrderEvents.push_back("start " + std::to_string(Tag)); }

  int Tag;
};
} // namespace

TEST_F(OrderFramework, ReplacingRunsTheOldDestructorFirst)
{
  Start();
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  OrderEvents.clear();
  SetUnitOrder(&drone, CountingOrder(1));
  SetUnitOrder(&drone, CountingOrder(2));
  // "end 1" must precede "start 2": a real order has to give back its reservation before its
  // successor claims one.
  EXPECT_EQ(OrderEvents, (std::vector<std::string>{"start 1", "end 1", "start 2"}));
  const CustomOrder& order = *GetInfoAs<UnitInfo>(&drone)->Order;
  EXPECT_EQ(order.Owner, &drone);
  EXPECT_EQ(order.ToString(), ":CountingOrder\n tag: 2");

  // The end of the match destroys orders without their side effects.
  OrderEvents.clear();
  // The drone still holds order 2, and its destructor reads TheGlobal, so this has to run before
  // Finalize.
  TheGlobal->DeleteAllInfos();
  EXPECT_TRUE(OrderEvents.empty());
  Global::Finalize();
}

TEST_F(OrderFramework, UnitsWithoutUnitInfoGetNoOrder)
{
  Start();
  FakeUnit& larva = Create(&World.Own, UnitTypes::Zerg_Larva);
  OrderEvents.clear();
  // Drops what was logged so far, so the later call returns only the refusal.
  NewLog();
  SetUnitOrder(&larva, CountingOrder(3));
  EXPECT_TRUE(OrderEvents.empty()); // the prototype ended without an owner
  EXPECT_EQ(NewLog(), Format("!UnitInfo not set for type=Zerg Larva, id={0}, order=:CountingOrder\n tag: 3\n",
                             Args() << larva.Id));
  EXPECT_EQ(GetScoutOrder(&larva), nullptr);
}

TEST_F(OrderFramework, NewUnitsStartWithAFinishedEmptyOrder)
{
  Start();
  FakeUnit& overlord = Create(&World.Own, UnitTypes::Zerg_Overlord);
  const CustomOrder& order = *GetInfoAs<UnitInfo>(&overlord)->Order;
  EXPECT_TRUE(order.IsFinished());
  EXPECT_EQ(order.ToString(), ":OrderEmpty");
  EXPECT_EQ(order.Owner, nullptr); // never given, never initialised
  EXPECT_FALSE(CountingOrder(0).IsFinished());
  EXPECT_EQ(static_cast<const CustomOrder&>(CountingOrder(0)).CustomOrder::ToString(), "");
}

TEST_F(OrderFramework, FrameTimerRunsBelowItsStamp)
{
  Start();
  FrameTimer timer;
  EXPECT_FALSE(timer.IsRunning());
  World.Game.Frame = 5;
  timer.Start(10);
  EXPECT_EQ(timer.Stamp, 15);
  const struct
  {
    int frame;
    bool running;
  } cases[] = {{5, true}, {14, true}, {15, false}, {40, false}};
  for (const auto& c : cases)
  {
    World.Game.Frame = c.frame;
    EXPECT_EQ(timer.IsRunning(), c.running) << c.frame;
  }
  // At frame 0 the stamp of 15 would count as running again, so the false below can only come from
  // Stop.
  World.Game.Frame = 0;
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
}

TEST(UnitSetUnion, HoldsEachUnitOnce)
{
  // These addresses point at nothing: the union may compare the pointers but must not dereference
  // them.
  Unit* a = reinterpret_cast<Unit*>(0x10);
  Unit* b = reinterpret_cast<Unit*>(0x20);
  Unit* c = reinterpret_cast<Unit*>(0x30);
  EXPECT_TRUE(UnitSetUnion({}, {}).empty());
  EXPECT_EQ(UnitSetUnion({a, b}, {b, c}), (std::set<Unit*>{a, b, c}));
}
