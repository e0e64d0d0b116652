#pragma once
// A main base on an open map for the base guard and repair scenes: the module's Command Center
// on its start tile (10, 10), so the guarded centre is (320, 320); the enemy (an idle Zerg) and
// the neutral player place what the scene needs. Or a shipped map with the start units. Every
// screen line is kept with its frame.
#include "OstrevanMatch.h"

#include "guard/BaseGuardManager.h"
#include "guard/RepairManager.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class GuardScene
{
public:
  GuardScene() : m(bwsim::Terrain(64, 64), false, BWAPI::Races::Zerg)
  {
    m.match.addStartLocation(10, 10);
    m.match.addStartLocation(50, 50);
    m.match.placeAtTile(m.me, BWAPI::UnitTypes::Terran_Command_Center, 10, 10);
  }
  // A match on the map as it is, both sides with their start units (the enemy an idle Zerg).
  explicit GuardScene(bwsim::Terrain terrain) : m(std::move(terrain), true, BWAPI::Races::Zerg) {}

  // Units placed in rows of four from (x, y), 24 pixels apart, own unless another owner is
  // given; their ids.
  std::vector<int> placeRow(BWAPI::UnitType type, int count, int x, int y, int owner = -1)
  {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(m.match.place(owner < 0 ? m.me : owner, type, x + 24 * (i % 4), y + 24 * (i / 4)));
    return ids;
  }
  void start()
  {
    m.match.start();
    collect();
  }
  void stepTo(int frame)
  {
    while (this->frame() < frame)
    {
      m.match.step();
      collect();
    }
  }
  // Steps until done() holds, at most `limit` frames; whether it holds.
  bool runUntil(int limit, const std::function<bool()>& done)
  {
    for (int i = 0; i < limit && !done(); ++i)
      stepTo(frame() + 1);
    return done();
  }
  int frame() const { return m.match.world().frame(); }
  // The frames on which the line was printed, once per printing.
  std::vector<int> framesOf(const std::string& text) const { return framesIn(lines, text); }
  // The frames on which the text was drawn on the screen.
  std::vector<int> framesDrawn(const std::string& text) const { return framesIn(drawn, text); }
  BWAPI::Unit* unit(int id) const { return m.unit(id); }
  // The guard's or the repair manager's bid on the unit, or 0 when it has none.
  double bidOf(Arbitrator::Controller<BWAPI::Unit*, double>* controller, int id) const
  {
    const auto* bids = m.arbitrator().bidsOn(unit(id));
    return bids != nullptr && bids->contains(controller) ? bids->get(controller) : 0;
  }
  ostrevan::BaseGuardManager& guard() const
  {
    return *static_cast<ostrevan::BaseGuardManager*>(m.module->getManager(11));
  }
  ostrevan::RepairManager& repair() const { return *static_cast<ostrevan::RepairManager*>(m.module->getManager(12)); }

  OstrevanMatch m;
  std::vector<std::pair<int, std::string>> lines;
  std::vector<std::pair<int, std::string>> drawn;  // screen texts of the overlays

private:
  static std::vector<int> framesIn(const std::vector<std::pair<int, std::string>>& texts, const std::string& text)
  {
    std::vector<int> frames;
    for (const auto& line : texts)
      if (line.second == text)
        frames.push_back(line.first);
    return frames;
  }
  void collect()
  {
    bwsim::GameView& view = m.match.view(m.me);
    for (const bwsim::TextRecord& line : view.screen())
      lines.emplace_back(view.getFrameCount(), line.text);
    for (const bwsim::DrawRecord& draw : view.drawings())
      if (draw.shape == bwsim::DrawRecord::Text && draw.ctype == BWAPI::CoordinateType::Screen)
        drawn.emplace_back(view.getFrameCount(), draw.text);
  }
};
