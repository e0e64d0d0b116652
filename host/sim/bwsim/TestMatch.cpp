/*
 * Runs a match by driving a world, one view per playing slot and the module behind each view.
 * Set-up calls fill the slots and the map; start creates the views and delivers the first frame;
 * step then advances the world, syncs the views and delivers to the modules. Views are stored in
 * slot order, so one player number indexes slots_, views_ and the world's players alike. Commands
 * and input go through view, which throws until start has created the views.
 */
#include "bwsim/TestMatch.h"

#include "bwsim/ModuleLoader.h"

#include <stdexcept>

namespace bwsim
{
TestMatch::TestMatch(Terrain terrain, uint32_t seed) : world_(std::move(terrain), seed) {}

TestMatch::~TestMatch()
{
  // The end is delivered before the deletes below, while the modules still exist to receive it.
  if (started_)
    end();
  for (Slot& s : slots_)
    if (s.owned)
      delete s.module;
}

int TestMatch::addPlayer(const PlayerSetup& setup)
{
  int slot = world_.addPlayer(setup);
  slots_.resize(slot + 1);
  return slot;
}

void TestMatch::setModule(int player, BWAPI::AIModule* module, bool owned)
{
  slots_.at(player).module = module;
  slots_.at(player).owned = owned;
  if (started_)
    view(player).setModule(module);
}

void TestMatch::setModule(int player, std::function<BWAPI::AIModule*(BWAPI::Game*)> make)
{
  if (started_)
    throw std::logic_error("TestMatch::setModule with a factory after start");
  slots_.at(player).make = std::move(make);
}

void TestMatch::loadModule(int player, const std::string& path)
{
  if (started_)
    throw std::logic_error("TestMatch::loadModule after start");
  slots_.at(player).path = path;
}

void TestMatch::addResource(BWAPI::UnitType type, int tileX, int tileY, int amount, int group)
{
  if (started_)
    throw std::logic_error("TestMatch::addResource after start");
  // The world hands out its terrain as const; the check above confines this edit to the time
  // before the start.
  Terrain& t = const_cast<Terrain&>(world_.terrain());
  t.resources.push_back(PlacedUnit{type.getID(), {tileX, tileY}, amount, group});
}

void TestMatch::addStartLocation(int tileX, int tileY)
{
  if (started_)
    throw std::logic_error("TestMatch::addStartLocation after start");
  Terrain& t = const_cast<Terrain&>(world_.terrain());
  t.starts.push_back(TileXY{tileX, tileY});
}

int TestMatch::place(int player, BWAPI::UnitType type, int x, int y, bool completed)
{
  int id = world_.createUnit(type, player, x, y, completed);
  if (!completed)
    world_.unit(id).remainingBuildTime = type.buildTime();
  if (started_)
    world_.recount();
  return id;
}

int TestMatch::placeAtTile(int player, BWAPI::UnitType type, int tileX, int tileY, bool completed)
{
  // Converts the top-left tile to the centre pixel that place takes: a 4 x 3 building at tile (10,
  // 5) is centred at (384, 208).
  return place(player, type, tileX * 32 + type.tileWidth() * 16, tileY * 32 + type.tileHeight() * 16, completed);
}

void TestMatch::start()
{
  if (started_)
    return;
  world_.start();
  started_ = true;
  for (int slot = 0; slot < world_.neutralPlayer(); ++slot)
  {
    views_.push_back(std::make_unique<GameView>(world_, slot));
    Slot& s = slots_[slot];
    // A library path wins over a factory, and a factory over a module object set earlier. Both
    // need the new view as their game, so they wait until here.
    if (!s.path.empty())
    {
      s.module = bwsim::loadModule(s.path, views_.back().get());
      s.owned = true;
    }
    else if (s.make)
      s.module = s.make(views_.back().get());
    views_.back()->setModule(s.module);
  }
  // All views sync before any module runs, so no view syncs after another player's module has
  // already acted. step keeps the same order.
  for (auto& v : views_)
    v->sync();
  for (auto& v : views_)
    v->deliverStart();
}

void TestMatch::step(int frames)
{
  if (!started_)
    start();
  for (int i = 0; i < frames && !world_.isOver(); ++i)
  {
    // A paused pass uses up one of the requested frames without advancing the world.
    if (paused_)
    {
      redeliverFrame();
      continue;
    }
    world_.step();
    for (auto& v : views_)
      v->sync();
    for (auto& v : views_)
      v->deliverFrame();
    // Comes after the frame delivery, so a player who left still gets this frame before the end.
    closeLeavers();
    if (world_.isOver())
      end();
  }
}

void TestMatch::closeLeavers()
{
  for (int slot = 0; slot < static_cast<int>(views_.size()); ++slot)
    if (world_.player(slot).left && !views_[slot]->ended())
      views_[slot]->deliverEnd(false);
}

void TestMatch::redeliverFrame()
{
  for (auto& v : views_)
    v->deliverFrameAgain();
}

void TestMatch::setPaused(bool paused)
{
  paused_ = paused;
  for (auto& v : views_)
    v->setPaused(paused);
}

void TestMatch::end()
{
  for (int slot = 0; slot < static_cast<int>(views_.size()); ++slot)
    views_[slot]->deliverEnd(world_.player(slot).won);
}

BWAPI::Unit* TestMatch::unit(int player, int id) const
{
  return view(player).unitView(id);
}

bool TestMatch::command(int player, const BWAPI::UnitCommand& command)
{
  if (command.unit == nullptr)
    return false;
  // The acting unit is looked up by id in this player's own view, so a test may pass a unit
  // pointer taken from another view.
  return view(player).issue(*view(player).unitView(command.unit->getID()), command);
}

void TestMatch::injectText(int player, const std::string& text)
{
  view(player).injectText(text);
}

void TestMatch::setKeyState(int player, int key, bool down)
{
  view(player).setKeyState(key, down);
}

void TestMatch::setMouseState(int player, int button, bool down)
{
  view(player).setMouseState(button, down);
}

void TestMatch::setMousePosition(int player, int x, int y)
{
  view(player).setMousePosition(x, y);
}

GameView& TestMatch::view(int player) const
{
  // The neutral player has no view either, since start makes them only for slots below it.
  if (player < 0 || player >= static_cast<int>(views_.size()))
    throw std::out_of_range("TestMatch::view: no view for player " + std::to_string(player) +
                            (started_ ? "" : " (the match has not started)"));
  return *views_[player];
}
}  // namespace bwsim
