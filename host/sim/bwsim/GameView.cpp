/*
 * Shows the world to one player's module as units, sets, events and answers to queries, and sends
 * its commands out through a CommandSink. sync() compares the world with the last snapshot and
 * lists the changes of each unit; deliverFrame() then plays them to the module, updates the unit
 * sets and takes a new snapshot, so sync() belongs before each delivery. access_, lastSeen_ and
 * everSeen_ are indexed by unit id and govern what may be read. An accepted command leaves an
 * overlay and a committed cost, which later calls take into account until the next sync() clears
 * both.
 */
#include "bwsim/GameView.h"

#include "bwsim/Construction.h"
#include "bwsim/Economy.h"
#include "bwsim/Hangar.h"
#include "bwsim/Production.h"
#include "bwsim/Research.h"
#include "bwsim/World.h"

#include <BWAPI/Flag.h>

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// Address space for the unit objects of one view; far beyond any match.
constexpr size_t kMaxUnitsPerView = 1 << 20;

// Stands in when the view is given no sink of its own. It keeps a reference, so the world must
// outlive it.
class WorldSink final : public CommandSink
{
public:
  explicit WorldSink(World& world) : world_(world) {}
  void command(const Command& c) override { world_.submit(c); }
  void chat(int player, bool toAllies, const std::string& text) override { world_.submitChat(player, toAllies, text); }

private:
  World& world_;
};

bool onMap(const World& world, int tx, int ty)
{
  return tx >= 0 && ty >= 0 && tx < world.terrain().width() && ty < world.terrain().height();
}
}  // namespace

const char* eventName(EventKind kind)
{
  switch (kind)
  {
  case EventKind::Discover: return "discover";
  case EventKind::Show: return "show";
  case EventKind::Create: return "create";
  case EventKind::Renegade: return "renegade";
  case EventKind::Morph: return "morph";
  case EventKind::Complete: return "complete";
  case EventKind::Hide: return "hide";
  case EventKind::Evade: return "evade";
  case EventKind::Destroy: return "destroy";
  }
  return "?";
}

GameView::GameView(World& world, int self, CommandSink* sink)
  : world_(world), self_(self), sink_(sink), units_(kMaxUnitsPerView)
{
  if (sink_ == nullptr)
  {
    ownSink_ = std::make_unique<WorldSink>(world);
    sink_ = ownSink_.get();
  }
  // Fixed, contiguous, slot order: std::set<Player*> walks in slot order.
  players_.reserve(world.playerCount());
  for (int slot = 0; slot < world.playerCount(); ++slot)
    players_.emplace_back(*this, slot);
  forceViews_.reserve(world.forces().size());
  for (size_t i = 0; i < world.forces().size(); ++i)
    forceViews_.emplace_back(*this, static_cast<int>(i));
  // The sets hold addresses of the vector elements, so players_ and forceViews_ must have their
  // final size by now. An observer is tested for first and so never counts as ally or enemy.
  for (PlayerView& p : players_)
  {
    playerSet_.insert(&p);
    if (p.slot() == self_)
      continue;
    if (world.player(p.slot()).observer)
      observers_.insert(&p);
    else if (world.isAlly(self_, p.slot()))
      allies_.insert(&p);
    else if (world.isEnemy(self_, p.slot()))
      enemies_.insert(&p);
  }
  for (ForceView& f : forceViews_)
    forceSet_.insert(&f);
  for (const TileXY& s : world.terrain().starts)
    startLocations_.insert(TilePosition(s.x, s.y));
  leftSeen_.assign(world.playerCount(), 0);
  raceSeen_.assign(world.playerCount(), 0);
  // The player's own race is known from the start; the others become known in refreshMembership()
  // when one of their units is seen.
  raceSeen_[self_] = 1;
}

GameView::~GameView() = default;

// Computed for the full capacity of 1048576 unit objects, not for those created so far.
size_t GameView::reservedBytes() { return kMaxUnitsPerView * sizeof(UnitView); }

UnitView* GameView::unitView(int id) const
{
  return id >= 0 && static_cast<size_t>(id) < units_.size() ? units_.at(id) : nullptr;
}

PlayerView* GameView::playerView(int slot) const
{
  return slot >= 0 && slot < static_cast<int>(players_.size()) ? const_cast<PlayerView*>(&players_[slot]) : nullptr;
}

bool GameView::raceKnown(int slot) const
{
  return slot >= 0 && slot < static_cast<int>(raceSeen_.size()) && raceSeen_[slot];
}

bool GameView::accessible(int id) const
{
  return id >= 0 && static_cast<size_t>(id) < access_.size() && access_[id] == Access::Live;
}

// The state a reader may see: the world's own while the unit is accessible, the snapshot during
// its leaving callbacks, and nullptr otherwise.
const UnitState* GameView::source(int id) const
{
  if (id < 0 || static_cast<size_t>(id) >= access_.size())
    return nullptr;
  switch (access_[id])
  {
  case Access::Live: return &world_.unit(id);
  case Access::LastSeen: return &lastSeen_[id];
  default: return nullptr;
  }
}

const UnitOverlay* GameView::overlay(int id) const
{
  if (overlays_.empty())
    return nullptr;
  auto it = overlays_.find(id);
  return it == overlays_.end() ? nullptr : &it->second;
}

int GameView::idOf(const Unit* unit) const
{
  return unit == nullptr ? kNoUnit : unit->getID();
}

// The order of the tests is the rule. Own units come before the inside test, so a player keeps
// track of workers in a refinery, while those of others stay hidden even with complete map
// information.
bool GameView::accessibleNow(int id) const
{
  const UnitState& u = world_.unit(id);
  if (!u.alive)
    return false;
  if (u.player == self_)
    return true;
  // The death count differs from the snapshot until deliverEvents() copies the state, so this
  // holds for one delivery. The Live test keeps it from showing a geyser that was not in view
  // before.
  if (id < static_cast<int>(access_.size()) && access_[id] == Access::Live &&
      u.refineryDeaths != lastSeen_[id].refineryDeaths)
    return true;  // the geyser stays listed for the frame its refinery died in
  if (u.inside)
    return false;
  // Holds for frame 0 alone: neutral units out of sight afterwards get the leaving events unless
  // another test admits them.
  if (world_.frame() == 0 && world_.player(u.player).neutral)
    return true;
  if (settings_.flags[Flag::CompleteMapInformation])
    return true;
  return world_.vision().sees(self_, id, world_);
}

void GameView::sync()
{
  // Overlays and committed costs stand for the commands of the frame before; the world's own state
  // is taken as the truth again from here on.
  overlays_.clear();
  committed_ = Budget();
  // Unit objects and the three arrays grow in step, so that the world's id serves as index into
  // all of them. The snapshot starts as the current state, which gives the comparisons below
  // something valid to read.
  while (units_.size() < static_cast<size_t>(world_.unitCount()))
  {
    int id = static_cast<int>(units_.size());
    units_.create(*this, id);
    access_.push_back(Access::None);
    lastSeen_.push_back(world_.unit(id));
    everSeen_.push_back(0);
  }
  transitions_.clear();
  for (int id = 0; id < world_.unitCount(); ++id)
  {
    const UnitState& u = world_.unit(id);
    const UnitState& seen = lastSeen_[id];
    const bool was = access_[id] == Access::Live;
    const bool now = accessibleNow(id);
    // The longest list is four events, Discover, Show, Renegade and Morph, for a unit that changed
    // owner and type while out of sight. Any further event must still fit the array.
    Transition t{id, {}, 0, false};
    auto add = [&t](EventKind k) { t.events[t.count++] = k; };
    if (!was && now)
    {
      add(EventKind::Discover);
      add(EventKind::Show);
      // Create is reported only if the unit is first seen in the frame it was made. One found
      // later gets just Discover and Show, and one seen before is compared with its last snapshot
      // instead.
      if (!everSeen_[id] && u.createdFrame == world_.frame())
        add(EventKind::Create);
      else if (everSeen_[id])
      {
        if (seen.player != u.player)
          add(EventKind::Renegade);
        if (seen.type != u.type)
          add(EventKind::Morph);
      }
    }
    else if (was && now)
    {
      // The unit lives on under the same id, so the loss of the refinery is told as a destroy
      // followed by a change of owner and type.
      if (u.refineryDeaths != seen.refineryDeaths)
      {
        t.refineryDeath = true;
        add(EventKind::Destroy);
        add(EventKind::Renegade);
        add(EventKind::Morph);
      }
      else
      {
        if (seen.player != u.player)
          add(EventKind::Renegade);
        if (seen.type != u.type)
          add(EventKind::Morph);
        // Needs the unit in view both before and now: a building finished out of sight brings no
        // Complete when it is seen again.
        if (u.completed && !seen.completed)
          add(EventKind::Complete);
      }
    }
    else if (was && !now)
    {
      // Destroy follows only if the unit is dead. A unit that dies while already out of view takes
      // none of these branches and causes no event.
      add(EventKind::Hide);
      add(EventKind::Evade);
      if (!u.alive)
        add(EventKind::Destroy);
    }
    if (t.count > 0)
      transitions_.push_back(t);
  }
  nukeDots_.clear();
  for (const NukeStrike& n : world_.nukes())
    if (!n.over && seesStrike(n))
      nukeDots_.insert(Position(n.x, n.y));
}

bool GameView::seesStrike(const NukeStrike& n) const
{
  return world_.isAlly(self_, n.player) || world_.vision().visible(self_, n.x / 32, n.y / 32);
}

// The log is written even without a module or after the end, while the module hears nothing in
// either case.
void GameView::call(EventKind kind, UnitView* unit)
{
  eventLog_.push_back(UnitEvent{world_.frame(), kind, unit->worldId()});
  if (module_ == nullptr || ended_)
    return;
  switch (kind)
  {
  case EventKind::Discover: module_->onUnitDiscover(unit); break;
  case EventKind::Show: module_->onUnitShow(unit); break;
  case EventKind::Create: module_->onUnitCreate(unit); break;
  case EventKind::Renegade: module_->onUnitRenegade(unit); break;
  case EventKind::Morph: module_->onUnitMorph(unit); break;
  case EventKind::Complete: module_->onUnitComplete(unit); break;
  case EventKind::Hide: module_->onUnitHide(unit); break;
  case EventKind::Evade: module_->onUnitEvade(unit); break;
  case EventKind::Destroy: module_->onUnitDestroy(unit); break;
  }
}

// Takes the unit out of every set and puts it back by its present state, so a change of owner or
// type needs no case of its own. All players are searched because the former owner is not passed
// in.
void GameView::refreshMembership(int id)
{
  Unit* u = units_.at(id);
  // The buckets are built from allUnits_ and would otherwise answer searches from the old
  // membership.
  buckets_.invalidate();
  allUnits_.erase(u);
  minerals_.erase(u);
  geysers_.erase(u);
  neutralUnits_.erase(u);
  for (PlayerView& p : players_)
    p.unitSet().erase(u);
  if (access_[id] != Access::Live)
    return;
  const UnitState& s = world_.unit(id);
  allUnits_.insert(u);
  players_[s.player].unitSet().insert(u);
  raceSeen_[s.player] = 1;
  if (world_.player(s.player).neutral)
  {
    neutralUnits_.insert(u);
    if (s.type.isMineralField())
      minerals_.insert(u);
    // The exact type is compared, so a refinery is not listed among the geysers.
    if (s.type == UnitTypes::Resource_Vespene_Geyser)
      geysers_.insert(u);
  }
}

// Sets the access for each event before the module is called, so a callback reads either the
// present state or the last snapshot. The unit sets follow after a unit's last event: a hidden
// unit is still listed during its own Hide and Evade.
void GameView::deliverEvents()
{
  for (const Transition& t : transitions_)
  {
    UnitView* unit = units_.at(t.unit);
    // Must be worked out before the loop changes access_, because accessibleNow() reads it.
    const bool leaving = !accessibleNow(t.unit) || t.refineryDeath;
    for (int i = 0; i < t.count; ++i)
    {
      // For a lost refinery Destroy reads the snapshot, still a refinery, while the Renegade and
      // Morph after it read the live geyser.
      EventKind k = t.events[i];
      // The leaving callbacks (and a refinery's destroy) read the unit as last seen.
      bool lastSeen = (k == EventKind::Hide || k == EventKind::Evade || k == EventKind::Destroy) && leaving;
      access_[t.unit] = lastSeen ? Access::LastSeen : Access::Live;
      if (!lastSeen)
        everSeen_[t.unit] = 1;
      call(k, unit);
    }
    // The events may have left the access at Live or LastSeen; this settles it for the rest of the
    // frame.
    access_[t.unit] = accessibleNow(t.unit) ? Access::Live : Access::None;
    refreshMembership(t.unit);
  }
  transitions_.clear();
  // The snapshot the next frame's leaving callbacks read.
  for (int id = 0; id < world_.unitCount(); ++id)
    if (access_[id] == Access::Live)
      lastSeen_[id] = world_.unit(id);
}

// Runs once and plays the whole first frame: onStart(), the pending unit events, then onFrame().
// The transitions are only read before onStart() and stay pending for deliverEvents().
void GameView::deliverStart()
{
  if (started_)
    return;
  started_ = true;
  // As in the game, onStart already sees the units present at the start in the unit sets.
  for (const Transition& t : transitions_)
    if (accessibleNow(t.unit))
    {
      access_[t.unit] = Access::Live;
      refreshMembership(t.unit);
    }
  // The static resources: every resource and neutral unit present at the start, readable
  // from onStart on (the terrain analysis reads them there).
  for (int id = 0; id < world_.unitCount(); ++id)
  {
    // Visibility plays no part here: neutral units are taken by presentAtStart alone, and nothing
    // later removes them from the static sets.
    const UnitState& u = world_.unit(id);
    if (!u.presentAtStart || !world_.player(u.player).neutral)
      continue;
    if (u.type.isMineralField())
      staticMinerals_.insert(units_.at(id));
    else if (u.type == UnitTypes::Resource_Vespene_Geyser)
      staticGeysers_.insert(units_.at(id));
    else
      staticNeutralUnits_.insert(units_.at(id));
  }
  if (module_ != nullptr)
    module_->onStart();
  deliverEvents();
  if (module_ != nullptr && !ended_)
    module_->onFrame();
  drawings_.clear();
}

// The first call is handed to deliverStart(). Later ones deliver unit events, nuclear launches,
// typed text, chat and departures in that order, with onFrame() last so that it runs with all of
// them known.
void GameView::deliverFrame()
{
  if (ended_)
    return;
  if (!started_)
  {
    deliverStart();
    return;
  }
  // Cleared before the callbacks, so that what they draw, print or say remains readable until the
  // next delivery.
  drawings_.clear();
  screen_.clear();
  chatSent_.clear();
  chatReceived_.clear();
  deliverEvents();
  // Every player hears of a launch; the target shows to those who see it and the launcher's side.
  const std::vector<NukeStrike>& nukes = world_.nukes();
  // The index only moves forward and stops at the first launch still to come, so it relies on the
  // strikes being listed in launch order. It advances without a module too.
  for (; nukesDelivered_ < nukes.size() && nukes[nukesDelivered_].launchFrame <= world_.frame(); ++nukesDelivered_)
    if (module_ != nullptr && !ended_)
    {
      const NukeStrike& n = nukes[nukesDelivered_];
      module_->onNukeDetect(seesStrike(n) ? Position(n.x, n.y) : Positions::Unknown);
    }
  for (const std::string& text : typed_)
    if (module_ != nullptr)
      module_->onSendText(text);
  typed_.clear();
  // Lines come in frame order; the world may have forgotten those this view delivered. By
  // index: a module answering a line adds one of this frame, which may move them all.
  const std::vector<ChatLine>& chat = world_.chat();
  // Finds the first line not yet delivered. With chatFrom_ at 10, the world at frame 12 and lines
  // from frames 8, 10, 10 and 12, it starts at the second line, delivers both of frame 10 and
  // leaves the last for a later frame.
  size_t next = std::lower_bound(chat.begin(), chat.end(), chatFrom_,
                                 [](const ChatLine& c, int frame) { return c.frame < frame; }) -
                chat.begin();
  chatFrom_ = world_.frame();
  for (; next < chat.size() && chat[next].frame < world_.frame(); ++next)
  {
    const ChatLine line = chat[next];
    // The player's own lines are not echoed back, and a line meant for allies reaches only the
    // sender's allies.
    if (line.player == self_ || (line.toAllies && !world_.isAlly(self_, line.player)))
      continue;
    chatReceived_.push_back(TextRecord{world_.frame(), line.text, line.toAllies});
    if (module_ != nullptr)
      module_->onReceiveText(playerView(line.player), line.text);
  }
  // Covers the slots below the neutral player's. leftSeen_ makes sure that a departure is reported
  // once, though left stays set.
  for (int slot = 0; slot < world_.neutralPlayer(); ++slot)
    if (slot != self_ && world_.player(slot).left && !leftSeen_[slot])
    {
      leftSeen_[slot] = 1;
      if (module_ != nullptr)
        module_->onPlayerLeft(playerView(slot));
    }
  if (module_ != nullptr && !ended_)
    module_->onFrame();
}

// Gives the module one more onFrame() without a new sync or any events, so overlays and committed
// costs from the first call still count.
void GameView::deliverFrameAgain()
{
  if (module_ != nullptr && started_ && !ended_)
    module_->onFrame();
}

// ended_ is set before the callback, so issue() already refuses commands given from onEnd(). A
// second call does nothing.
void GameView::deliverEnd(bool isWinner)
{
  if (ended_)
    return;
  ended_ = true;
  if (module_ != nullptr)
    module_->onEnd(isWinner);
}

// ---- Commands ----

Command GameView::toRecord(const UnitView& unit, const UnitCommand& command) const
{
  Command r;
  r.player = self_;
  r.unit = unit.worldId();
  r.type = command.type.getID();
  r.target = idOf(command.target);
  r.x = command.x;
  r.y = command.y;
  r.extra = command.extra;
  r.shift = command.isQueued();
  if (r.type == kCancelTrain)
  {
    // The last entry, counting those queued this frame.
    const UnitOverlay* o = overlay(r.unit);
    r.type = kCancelTrainSlot;
    // With 2 entries in the world's queue, 2 added this frame and 1 cancelled the result is 2 + 2
    // - 1 - 1 = 2, the index of the last remaining entry. An empty queue gives -1.
    r.extra = world_.unit(r.unit).queueSize + (o ? static_cast<int>(o->queued.size()) - o->cancelled : 0) - 1;
  }
  return r;
}

// First tests what only this view knows, visibility and the commands already given this frame,
// then asks the world. Each path records its result as the last error.
bool GameView::check(const Command& r)
{
  if (!accessible(r.unit))
    return setLastError(Errors::Unit_Not_Visible);
  if (r.target != kNoUnit && !accessible(r.target) && r.type != kCancelTrainSlot)
    return setLastError(Errors::Unit_Not_Visible);
  const UnitOverlay* o = overlay(r.unit);
  if (o != nullptr)
  {
    const UnitState& u = world_.unit(r.unit);
    // The world's queue does not yet hold the entries added this frame, so they are counted on
    // top. Types that produce larva are exempt from this limit.
    if (r.type == kTrain && u.queueSize + static_cast<int>(o->queued.size()) >= kQueueSize &&
        !u.type.producesLarva())
      return setLastError(Errors::Unit_Busy);
    if (r.type == kTrain && hangar::checkRoom(world_, u, static_cast<int>(o->queued.size())) != Errors::None)
      return setLastError(Errors::Insufficient_Space);
    if ((r.type == kMorph || r.type == kTrain) && o->morphing)
      return setLastError(Errors::Unit_Busy);
    // One research or upgrade for each building and frame: the first is known only from the
    // overlay until the next sync().
    if ((r.type == kResearch || r.type == kUpgrade) &&
        (o->tech != TechTypes::None || o->upgrade != UpgradeTypes::None))
      return setLastError(Errors::Unit_Busy);
  }
  if (r.type == kCancelTrainSlot && o != nullptr && !o->queued.empty())
  {
    // Cancelling an entry queued this frame is left for the world to sort out.
    const UnitState& u = world_.unit(r.unit);
    // An index beyond the world's queue means an entry added this frame, which the world's own
    // check could not find yet.
    if (r.extra >= u.queueSize)
      return setLastError(Errors::None);
  }
  return setLastError(world_.check(r, committed_));
}

// Records what the unit should report for the rest of the frame. Call it only after check() has
// passed, since it looks up targets and adds costs without testing them.
void GameView::applyOverlay(const Command& r)
{
  const UnitState& u = world_.unit(r.unit);
  UnitOverlay& o = overlays_[r.unit];
  auto order = [&o](Order value, int target) {
    o.hasOrder = true;
    o.order = value;
    o.target = target;
  };
  auto moveTo = [&](Order value, int x, int y) {
    order(value, kNoUnit);
    o.hasTargetPosition = true;
    o.targetX = std::clamp(x, 0, world_.terrain().width() * 32 - 1);
    o.targetY = std::clamp(y, 0, world_.terrain().height() * 32 - 1);
  };
  // Follows economy::gather(): a worker with cargo shows the return order first, even though the
  // command names a resource.
  auto gatherOrder = [&](int target) {
    const UnitState& t = world_.unit(target);
    if (u.carrying != 0)
      order(u.carrying == 2 ? Orders::ReturnGas : Orders::ReturnMinerals, economy::nearestDepot(world_, u));
    else
      order(t.type.isRefinery() ? Orders::MoveToGas : Orders::MoveToMinerals, target);
  };
  UnitType type(r.extra);
  switch (r.type)
  {
  case kMove:
  case kRightClickPosition: moveTo(Orders::Move, r.x, r.y); break;
  case kAttackMove: moveTo(Orders::AttackMove, r.x, r.y); break;
  case kPatrol: moveTo(Orders::Patrol, r.x, r.y); break;
  case kAttackUnit: order(Orders::AttackUnit, r.target); break;
  case kFollow: order(Orders::Follow, r.target); break;
  case kStop: order(Orders::Stop, kNoUnit); break;
  case kHoldPosition: order(Orders::HoldPosition, kNoUnit); break;
  case kLift: order(Orders::LiftingOff, kNoUnit); break;
  case kLand:
    order(Orders::BuildingLand, kNoUnit);
    // The centre of the footprint, reckoned as in flight::apply(), so the target position reads
    // the same before and after the world takes the command.
    o.hasTargetPosition = true;
    o.targetX = r.x * 32 + u.type.tileWidth() * 16;
    o.targetY = r.y * 32 + u.type.tileHeight() * 16;
    break;
  // Only the two merges change the reported order; other techs used on a unit leave it as it was.
  case kUseTechUnit:
    if (TechType(r.extra) == TechTypes::Archon_Warp || TechType(r.extra) == TechTypes::Dark_Archon_Meld)
      order(TechType(r.extra) == TechTypes::Archon_Warp ? Orders::ArchonWarp : Orders::DarkArchonMeld, r.target);
    break;
  case kGather: gatherOrder(r.target); break;
  case kReturnCargo: order(u.carrying == 2 ? Orders::ReturnGas : Orders::ReturnMinerals, economy::nearestDepot(world_, u)); break;
  case kRightClickUnit:
  {
    // The first fitting case wins. A lifted depot, or one clicked by a worker without cargo, is no
    // place for delivery and falls through to the later cases.
    const UnitState& t = world_.unit(r.target);
    if (u.type.isWorker() && (t.type.isMineralField() || t.type.isRefinery()))
      gatherOrder(r.target);
    else if (u.type.isWorker() && t.type.isResourceDepot() && t.player == self_ && !t.lifted && u.carrying != 0)
      order(u.carrying == 2 ? Orders::ReturnGas : Orders::ReturnMinerals, r.target);
    else if (u.type == UnitTypes::Terran_SCV && t.player == self_ && !t.completed && t.type.isBuilding())
    {
      order(Orders::ConstructingBuilding, r.target);
      o.constructing = true;
    }
    else if (world_.isEnemy(self_, t.player))
      order(Orders::AttackUnit, r.target);
    else
      order(Orders::Follow, r.target);
    break;
  }
  case kBuild:
    // Unlike training and morphing, this adds nothing to the committed cost.
    order(Orders::PlaceBuilding, kNoUnit);
    o.buildType = type;
    o.constructing = true;
    break;
  case kTrain:
    // A type that comes from a larva is a morph of the unit and not a queue entry, so a second one
    // for the same unit is refused this frame.
    if (type.whatBuilds().first == UnitTypes::Zerg_Larva)
    {
      o.morphing = true;
      o.buildType = type;
    }
    else
      o.queued.push_back(type);
    // Counted so that the same money is not spent twice in one frame: after a unit costing 50
    // minerals, the next check is passed those 50 as committed.
    committed_.minerals += type.mineralPrice();
    committed_.gas += type.gasPrice();
    committed_.supply += type.whatBuilds().first == UnitTypes::Zerg_Larva ? production::morphSupply(type)
                                                                             : type.supplyRequired();
    break;
  case kMorph:
    o.morphing = true;
    o.buildType = type;
    committed_.minerals += type.mineralPrice();
    committed_.gas += type.gasPrice();
    // Other units commit only the supply they add: one that needs 2 and turns into one that needs
    // 4 commits 2. A smaller need counts as 0, and buildings commit none.
    if (u.type == UnitTypes::Zerg_Larva)
      committed_.supply += production::morphSupply(type);
    else if (!type.isBuilding())
      committed_.supply += std::max(0, type.supplyRequired() - u.type.supplyRequired());
    break;
  case kCancelTrainSlot:
    // Only the count changes; a refund is not taken off the committed cost, so it cannot be spent
    // before the next sync().
    ++o.cancelled;
    break;
  case kResearch:
  {
    TechType tech(r.extra);
    o.tech = tech;
    committed_.minerals += tech.mineralPrice();
    committed_.gas += tech.gasPrice();
    break;
  }
  case kUpgrade:
  {
    UpgradeType upgrade(r.extra);
    // The price depends on the level being bought, which is one above the level the player has.
    int level = world_.player(self_).upgradeLevel[upgrade.getID()] + 1;
    o.upgrade = upgrade;
    committed_.minerals += research::upgradeMinerals(upgrade, level);
    committed_.gas += research::upgradeGas(upgrade, level);
    break;
  }
  default:
    break;
  }
}

// A refused command leaves nothing behind but the last error. An accepted one is entered in the
// overlay before it goes to the sink.
bool GameView::issue(UnitView& unit, const UnitCommand& command)
{
  if (ended_)
    return setLastError(Errors::Access_Denied);
  Command r = toRecord(unit, command);
  if (!check(r))
    return false;
  applyOverlay(r);
  sink_->command(r);
  return true;
}

bool GameView::issueCommand(const std::set<Unit*>& units, UnitCommand command)
{
  bool any = false;
  // The call stands left of the ||, so each unit gets the command even after an earlier one has
  // succeeded. One success is enough for a true result.
  for (Unit* u : units)
    if (u != nullptr)
      any = u->issueCommand(command) || any;
  return any;
}

// Returns true for Errors::None alone, which lets the checks record and return their result in one
// statement.
bool GameView::setLastError(Error e)
{
  lastError_ = e;
  return e == Errors::None;
}

// ---- Players ----

Force* GameView::getForce(int forceID)
{
  return forceID >= 0 && forceID < static_cast<int>(forceViews_.size()) ? &forceViews_[forceID] : nullptr;
}

Player* GameView::getPlayer(int playerID)
{
  return playerView(playerID);
}

Player* GameView::self()
{
  return playerView(self_);
}

// The first in slot order when there are several enemies, and nullptr when there are none.
Player* GameView::enemy()
{
  return enemies_.empty() ? nullptr : *enemies_.begin();
}

Player* GameView::neutral()
{
  return playerView(world_.neutralPlayer());
}

// ---- Units ----

Unit* GameView::getUnit(int unitID)
{
  return unitView(unitID);
}

std::set<Unit*> GameView::getUnitsOnTile(int tileX, int tileY)
{
  if (!onMap(world_, tileX, tileY))
    return {};
  // Both borders count, so tile 3 covers the pixels 96 to 127 and does not touch tile 4.
  return getUnitsInRectangle(tileX * 32, tileY * 32, tileX * 32 + 31, tileY * 32 + 31);
}

// The units found, as a set: gathered and sorted first, the set is built in one pass.
std::set<Unit*> GameView::sortedSet(std::vector<Unit*>& found)
{
  std::sort(found.begin(), found.end(), std::less<Unit*>());
  return std::set<Unit*>(found.begin(), found.end());
}

std::set<Unit*> GameView::getUnitsInRectangle(int left, int top, int right, int bottom)
{
  // found_ is one buffer shared by the searches to spare allocations; each has to clear it before
  // it starts.
  found_.clear();
  buckets_.forEachNear(world_, allUnits_, left, top, right, bottom, [&](const UnitBuckets::Entry& e) {
    if (!e.inside && e.left <= right && left <= e.right && e.top <= bottom && top <= e.bottom)
      found_.push_back(e.unit);
  });
  return sortedSet(found_);
}

std::set<Unit*> GameView::getUnitsInRadius(Position center, int radius)
{
  if (center.isMarker())
    return {};
  const int x = center.x(), y = center.y();
  found_.clear();
  buckets_.forEachNear(world_, allUnits_, x - radius, y - radius, x + radius, y + radius,
                       [&](const UnitBuckets::Entry& e) {
                         // The buckets are asked for the square around the centre, and this
                         // distance test drops what lies in its corners. The centre is treated as
                         // a box without size.
                         if (edgeDistance(gap(x, x, e.left, e.right), gap(y, y, e.top, e.bottom)) <= radius)
                           found_.push_back(e.unit);
                       });
  return sortedSet(found_);
}

// Measures from edge to edge of the two boxes, not between centres, so a large unit reaches
// further. The unit given as except, normally the one asking, is left out.
std::set<Unit*> GameView::unitsNearBox(const UnitState& s, int radius, const Unit* except)
{
  found_.clear();
  const int l = s.left(), t = s.top(), r = s.right(), b = s.bottom();
  buckets_.forEachNear(world_, allUnits_, l - radius, t - radius, r + radius, b + radius,
                       [&](const UnitBuckets::Entry& e) {
                         if (e.unit != except &&
                             edgeDistance(gap(l, r, e.left, e.right), gap(t, b, e.top, e.bottom)) <= radius)
                           found_.push_back(e.unit);
                       });
  return sortedSet(found_);
}

// ---- Clock and map ----

int GameView::getFrameCount()
{
  return world_.frame();
}

int GameView::elapsedTime()
{
  // Counts 42 milliseconds a frame and drops the fraction: frame 23 gives 0 and frame 24 gives 1.
  return world_.frame() * 42 / 1000;
}

int GameView::mapWidth()
{
  return world_.terrain().width();
}

int GameView::mapHeight()
{
  return world_.terrain().height();
}

std::string GameView::mapFileName()
{
  return world_.terrain().fileName;
}

std::string GameView::mapPathName()
{
  return world_.terrain().fileName;
}

std::string GameView::mapName()
{
  return world_.terrain().name;
}

std::string GameView::mapHash()
{
  return world_.terrain().hash;
}

bool GameView::isWalkable(int walkX, int walkY)
{
  return world_.terrain().walkable(walkX, walkY);
}

int GameView::getGroundHeight(int tileX, int tileY)
{
  return world_.terrain().groundHeight(tileX, tileY);
}

bool GameView::isBuildable(int tileX, int tileY, bool includeBuildings)
{
  if (!world_.terrain().buildable(tileX, tileY))
    return false;
  if (!includeBuildings)
    return true;
  // Walks the units accessible to this player, so a building out of sight does not make the tile
  // unbuildable. A building 4 tiles wide at tile 10 covers 10 to 13.
  for (Unit* unit : allUnits_)
  {
    const UnitState& s = world_.unit(unit->getID());
    if (s.type.isBuilding() && !s.lifted && s.tileX() <= tileX &&
        tileX < s.tileX() + s.type.tileWidth() && s.tileY() <= tileY && tileY < s.tileY() + s.type.tileHeight())
      return false;
  }
  return true;
}

bool GameView::isVisible(int tileX, int tileY)
{
  return world_.vision().visible(self_, tileX, tileY);
}

bool GameView::isExplored(int tileX, int tileY)
{
  return world_.vision().explored(self_, tileX, tileY);
}

bool GameView::hasCreep(int tileX, int tileY)
{
  return world_.creep().has(tileX, tileY);
}

bool GameView::hasPower(int tileX, int tileY, int tileWidth, int tileHeight, UnitType unitType)
{
  return construction::hasPower(world_, self_, tileX, tileY, tileWidth, tileHeight);
}

bool GameView::hasPowerPrecise(int x, int y, UnitType unitType)
{
  return construction::hasPowerAt(world_, self_, x, y);
}

bool GameView::hasPath(Position source, Position destination)
{
  if (source.isMarker() || destination.isMarker())
    return false;
  // Pixels are turned into walk tiles of 8 by 8, the grid on which the terrain keeps its
  // connections.
  return world_.terrain().connected(source.x() / 8, source.y() / 8, destination.x() / 8, destination.y() / 8);
}

// ---- Production checks ----

bool GameView::canBuildHere(const Unit* builder, TilePosition position, UnitType type, bool checkExplored)
{
  // Only invalid tiles with a coordinate of 1000 or more are turned away here; others off the map
  // go on to the construction check.
  if (!position.isValid() && (position.x() >= 1000 || position.y() >= 1000))
    return setLastError(Errors::Invalid_Tile_Position);
  return setLastError(
      construction::canBuildHere(world_, self_, idOf(builder), position.x(), position.y(), type, checkExplored));
}

bool GameView::canMake(const Unit* builder, UnitType type)
{
  int id = idOf(builder);
  // Without a builder the visibility test is skipped and the question is put for the player alone.
  if (id != kNoUnit && !accessible(id))
    return setLastError(Errors::Unit_Not_Visible);
  return setLastError(production::checkMake(world_, self_, id, type, committed_));
}

// Catches research or an upgrade begun earlier in this frame, which the overlay alone knows about.
// Without a unit there is nothing to object to.
Error GameView::researcherError(int id) const
{
  if (id == kNoUnit)
    return Errors::None;
  if (!accessible(id))
    return Errors::Unit_Not_Visible;
  const UnitOverlay* o = overlay(id);
  if (o != nullptr && (o->tech != TechTypes::None || o->upgrade != UpgradeTypes::None))
    return Errors::Unit_Busy;
  return Errors::None;
}

bool GameView::canResearch(const Unit* unit, TechType type)
{
  int id = idOf(unit);
  Error e = researcherError(id);
  return setLastError(e != Errors::None ? e : research::checkResearch(world_, self_, id, type, committed_));
}

bool GameView::canUpgrade(const Unit* unit, UpgradeType type)
{
  int id = idOf(unit);
  Error e = researcherError(id);
  return setLastError(e != Errors::None ? e : research::checkUpgrade(world_, self_, id, type, committed_));
}

// ---- Text, control, input, drawing ----

void GameView::printText(const char* text)
{
  screen_.push_back(TextRecord{world_.frame(), text == nullptr ? "" : text, false});
}

void GameView::sendChatText(bool toAllies, const char* text)
{
  std::string line = text == nullptr ? "" : text;
  chatSent_.push_back(TextRecord{world_.frame(), line, toAllies});
  sink_->chat(self_, toAllies, line);
}

// Goes straight to the sink without check() or an overlay. ended_ is not set here, so callbacks go
// on until deliverEnd() is called.
void GameView::leaveGame()
{
  ++settings_.leaveRequests;
  Command r;
  r.player = self_;
  r.type = kCommandLeaveGame;
  sink_->command(r);
}

bool GameView::isFlagEnabled(int flag)
{
  return flag >= 0 && flag < 2 && settings_.flags[flag];
}

void GameView::enableFlag(int flag)
{
  // Only before the match starts, as in the game.
  if (flag >= 0 && flag < 2 && world_.frame() == 0)
    settings_.flags[flag] = true;
}

// Refused like the vision and reveal calls below: the result is false and the last error becomes
// Access_Denied.
bool GameView::setAlliance(Player*, bool, bool)
{
  return setLastError(Errors::Access_Denied);
}

bool GameView::setVision(Player*, bool)
{
  return setLastError(Errors::Access_Denied);
}

bool GameView::setReplayVision(Player*, bool)
{
  return setLastError(Errors::Access_Denied);
}

bool GameView::setRevealAll(bool)
{
  return setLastError(Errors::Access_Denied);
}

void GameView::setKeyState(int key, bool down)
{
  if (down)
    keys_.insert(key);
  else
    keys_.erase(key);
}

void GameView::setMouseState(int button, bool down)
{
  if (button >= 0 && button < 3)
    mouse_[button] = down;
}

bool GameView::getMouseState(int button)
{
  return button >= 0 && button < 3 && mouse_[button];
}

bool GameView::getKeyState(int key)
{
  return keys_.count(key) != 0;
}

void GameView::setScreenPosition(int x, int y)
{
  settings_.screenX = x;
  settings_.screenY = y;
}

void GameView::pingMinimap(int x, int y)
{
  settings_.pings.emplace_back(x, y);
}

// Stamps the current frame on the stored copy, which is why the drawing functions pass 0 for it.
void GameView::record(const DrawRecord& draw)
{
  drawings_.push_back(draw);
  drawings_.back().frame = world_.frame();
}

void GameView::drawTextRaw(int ctype, int x, int y, const char* text)
{
  record(DrawRecord{0, DrawRecord::Text, ctype, {x, y, 0, 0, 0, 0}, 0, false, text == nullptr ? "" : text});
}

void GameView::drawBox(int ctype, int left, int top, int right, int bottom, Color color, bool isSolid)
{
  record(DrawRecord{0, DrawRecord::Box, ctype, {left, top, right, bottom, 0, 0}, color.getID(), isSolid, {}});
}

// The one shape that fills all six coordinate slots; the others pad the rest with zeros.
void GameView::drawTriangle(int ctype, int ax, int ay, int bx, int by, int cx, int cy, Color color, bool isSolid)
{
  record(DrawRecord{0, DrawRecord::Triangle, ctype, {ax, ay, bx, by, cx, cy}, color.getID(), isSolid, {}});
}

void GameView::drawCircle(int ctype, int x, int y, int radius, Color color, bool isSolid)
{
  record(DrawRecord{0, DrawRecord::Circle, ctype, {x, y, radius, 0, 0, 0}, color.getID(), isSolid, {}});
}

void GameView::drawEllipse(int ctype, int x, int y, int xrad, int yrad, Color color, bool isSolid)
{
  record(DrawRecord{0, DrawRecord::Ellipse, ctype, {x, y, xrad, yrad, 0, 0}, color.getID(), isSolid, {}});
}

void GameView::drawDot(int ctype, int x, int y, Color color)
{
  record(DrawRecord{0, DrawRecord::Dot, ctype, {x, y, 0, 0, 0, 0}, color.getID(), false, {}});
}

void GameView::drawLine(int ctype, int x1, int y1, int x2, int y2, Color color)
{
  record(DrawRecord{0, DrawRecord::Line, ctype, {x1, y1, x2, y2, 0, 0}, color.getID(), false, {}});
}
}  // namespace bwsim
