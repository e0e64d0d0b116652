#include "Snapshot.h"

#include "Font.h"

#include <BWAPI/CoordinateType.h>

#include <algorithm>
#include <cstdint>

namespace bwhost
{
namespace
{
constexpr int kScale = 8;  // map pixels per picture pixel
constexpr int kGap = 4;
constexpr int kLine = kGlyphHeight + 2;
constexpr int kCaption = 2 * kLine + 2;  // the words under the panels: two lines
constexpr int kSmallestUnit = 3;         // pixels each way, so that a Zergling shows

const Rgb kPlayerColours[] = {{230, 40, 40},  {40, 90, 240},  {30, 200, 190}, {160, 60, 220},
                              {250, 150, 30}, {140, 90, 40},  {245, 245, 245}, {240, 230, 40}};
const char* const kColourNames[] = {"red", "blue", "teal", "purple", "orange", "brown", "white", "yellow"};
const Rgb kNeutral{170, 170, 170};
const Rgb kMinerals{70, 170, 255};
const Rgb kGas{40, 210, 110};

Rgb playerColour(const bwsim::World& w, int player)
{
  if (player < 0 || player >= w.neutralPlayer())
    return kNeutral;
  return kPlayerColours[player % 8];
}

// The game's palette indices the modules draw with.
Rgb paletteColour(int index)
{
  switch (index)
  {
  case 111: return {255, 0, 0};      // Red
  case 117: return {0, 255, 0};      // Green
  case 165: return {0, 0, 255};      // Blue
  case 135: return {255, 255, 0};    // Yellow
  case 128: return {0, 255, 255};    // Cyan
  case 164: return {170, 0, 255};    // Purple
  case 179: return {255, 140, 0};    // Orange
  case 19: return {120, 70, 20};     // Brown
  case 255: return {255, 255, 255};  // White
  case 159: return {0, 160, 160};    // Teal
  case 0: return {0, 0, 0};          // Black
  default: return {128, 128, 128};
  }
}

Rgb terrainColour(const bwsim::World& w, int wx, int wy)
{
  const bwsim::Terrain& t = w.terrain();
  if (!t.walkable(wx, wy))
    return {25, 25, 30};
  int tx = wx / 4, ty = wy / 4;
  static const Rgb heights[] = {{80, 100, 60}, {115, 125, 80}, {150, 150, 105}};
  Rgb c = heights[std::min(std::max(t.groundHeight(tx, ty), 0), 2)];
  if (!t.buildable(tx, ty))
    c = Rgb{static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4), static_cast<uint8_t>(c.b * 3 / 4)};
  if (w.creep().has(tx, ty))
    c = Rgb{static_cast<uint8_t>((c.r + 110) / 2), static_cast<uint8_t>((c.g + 50) / 2), static_cast<uint8_t>((c.b + 120) / 2)};
  return c;
}

// A building covers its tiles, any other unit its box; the smallest show at kSmallestUnit
// pixels around their centre.
void drawUnit(Image& img, int ox, const bwsim::World& w, const bwsim::UnitState& u)
{
  Rgb c = u.type.isMineralField() ? kMinerals
          : u.type == BWAPI::UnitTypes::Resource_Vespene_Geyser || u.type.isRefinery() ? kGas
                                                                                      : playerColour(w, u.player);
  auto cell = [](int v) { return v < 0 ? -1 : v / kScale; };
  const bool building = u.type.isBuilding();
  const int halfW = u.type.tileWidth() * 16, halfH = u.type.tileHeight() * 16;
  int l = cell(building ? u.x() - halfW : u.left()), r = cell(building ? u.x() + halfW - 1 : u.right());
  int t = cell(building ? u.y() - halfH : u.top()), b = cell(building ? u.y() + halfH - 1 : u.bottom());
  auto widen = [](int& lo, int& hi, int centre) {
    if (hi - lo + 1 < kSmallestUnit)
    {
      lo = centre - kSmallestUnit / 2;
      hi = lo + kSmallestUnit - 1;
    }
  };
  widen(l, r, cell(u.x()));
  widen(t, b, cell(u.y()));
  img.fillRect(ox + l, t, ox + r, b, c);
  if (building)
    img.rect(ox + l, t, ox + r, b, Rgb{0, 0, 0});
}

// Under the map: the frame; under each player's view: its name, race and colour, in its colour.
void drawCaptions(Image& img, const bwsim::World& world, const std::vector<int>& viewers, int panelWidth, int top)
{
  const Rgb white{255, 255, 255};
  for (size_t panel = 0; panel <= viewers.size(); ++panel)
  {
    const int ox = static_cast<int>(panel) * (panelWidth + kGap);
    img.setClip(ox, top, ox + panelWidth - 1, top + kCaption - 1);
    if (panel == 0)
    {
      img.text(ox + 2, top + 2, "frame " + std::to_string(world.frame()), white);
      continue;
    }
    const int p = viewers[panel - 1];
    const bwsim::PlayerState& player = world.player(p);
    const Rgb colour = playerColour(world, p);
    img.text(ox + 2, top + 2, player.name, colour);
    img.text(ox + 2, top + 2 + kLine, player.race.getName() + ", " + kColourNames[p % 8], colour);
  }
}

// A module's coordinates are any ints: the sums are taken wide and clamped to just outside the
// panel, whose clip drops what falls outside it. Lines keep their true ends (an eighth of a
// wide sum fits an int), as clamping an end would bend them.
void drawCalls(Image& img, int ox, int width, int height, const Report& rep)
{
  for (const bwsim::DrawRecord& d : rep.drawings)
  {
    int64_t dx = 0, dy = 0;
    if (d.ctype == BWAPI::CoordinateType::Screen)
    {
      dx = rep.screenX;
      dy = rep.screenY;
    }
    else if (d.ctype != BWAPI::CoordinateType::Map)
      continue;  // mouse-relative drawings have no place on the map
    auto cell = [](int64_t v, int limit) { return v < 0 ? -1 : static_cast<int>(std::min<int64_t>(v / kScale, limit)); };
    auto X = [&](int v) { return ox + cell(v + dx, width); };
    auto Y = [&](int v) { return cell(v + dy, height); };
    auto R = [](int v) { return std::max(v, 0) / kScale; };
    const auto& k = d.coords;
    Rgb c = paletteColour(d.color);
    auto floorCell = [](int64_t v) { return static_cast<int>(v >= 0 ? v / kScale : -((-v + kScale - 1) / kScale)); };
    auto line = [&](int x1, int y1, int x2, int y2) {
      img.line(ox + floorCell(x1 + dx), floorCell(y1 + dy), ox + floorCell(x2 + dx), floorCell(y2 + dy), c);
    };
    switch (d.shape)
    {
    case bwsim::DrawRecord::Text: img.fillRect(X(k[0]), Y(k[1]), X(k[0]) + 2, Y(k[1]), Rgb{255, 255, 255}); break;
    case bwsim::DrawRecord::Box:
      if (d.solid)
        img.fillRect(X(k[0]), Y(k[1]), X(k[2]), Y(k[3]), c);
      else
        img.rect(X(k[0]), Y(k[1]), X(k[2]), Y(k[3]), c);
      break;
    case bwsim::DrawRecord::Triangle:
      line(k[0], k[1], k[2], k[3]);
      line(k[2], k[3], k[4], k[5]);
      line(k[4], k[5], k[0], k[1]);
      break;
    case bwsim::DrawRecord::Circle:
    case bwsim::DrawRecord::Ellipse:
    {
      // A centre clamped to the panel's edge would move the circle; one far off is left out.
      int64_t cx = (k[0] + dx) / kScale, cy = (k[1] + dy) / kScale;
      if (cx < -4 * width || cx > 5 * width || cy < -4 * height || cy > 5 * height)
        break;
      int r = d.shape == bwsim::DrawRecord::Circle ? R(k[2]) : std::max(R(k[2]), R(k[3]));
      img.circle(ox + static_cast<int>(cx), static_cast<int>(cy), r, c, d.solid);
      break;
    }
    case bwsim::DrawRecord::Dot: img.set(X(k[0]), Y(k[1]), c); break;
    case bwsim::DrawRecord::Line: line(k[0], k[1], k[2], k[3]); break;
    }
  }
}
}  // namespace

Image renderSnapshot(const bwsim::World& world, const std::vector<Report>& reports)
{
  const int w = world.terrain().width() * 4, h = world.terrain().height() * 4;
  std::vector<int> viewers;
  for (int p = 0; p < world.neutralPlayer(); ++p)
    viewers.push_back(p);
  Image img(w * (1 + static_cast<int>(viewers.size())) + kGap * static_cast<int>(viewers.size()), h + kCaption,
            Rgb{60, 60, 60});
  img.fillRect(0, h, img.width() - 1, h + kCaption - 1, Rgb{20, 20, 20});

  for (size_t panel = 0; panel <= viewers.size(); ++panel)
  {
    int ox = static_cast<int>(panel) * (w + kGap);
    int viewer = panel == 0 ? -1 : viewers[panel - 1];
    img.setClip(ox, 0, ox + w - 1, h - 1);  // units off the map's edges stay in their panel
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        img.set(ox + x, y, terrainColour(world, x, y));
    for (int id = 0; id < world.unitCount(); ++id)
    {
      const bwsim::UnitState& u = world.unit(id);
      if (!u.alive || u.inside)
        continue;
      if (viewer >= 0 && u.player != viewer && !world.vision().sees(viewer, id, world))
        continue;
      drawUnit(img, ox, world, u);
    }
    if (viewer < 0)
      continue;
    // Fog: what the player has never seen is black, what it does not see now is dimmed.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        if (!world.vision().explored(viewer, x / 4, y / 4))
          img.set(ox + x, y, Rgb{0, 0, 0});
        else if (!world.vision().visible(viewer, x / 4, y / 4))
          img.blend(ox + x, y, Rgb{0, 0, 0}, 140);
      }
    img.rect(ox, 0, ox + w - 1, h - 1, playerColour(world, viewer));
    if (viewer < static_cast<int>(reports.size()))
      drawCalls(img, ox, w, h, reports[viewer]);
  }
  drawCaptions(img, world, viewers, w, h);
  img.clearClip();
  return img;
}

std::string writeSnapshot(const bwsim::World& world, const std::vector<Report>& reports, const std::string& path)
{
  return renderSnapshot(world, reports).writePng(path);
}

std::vector<std::string> snapshotsNotTaken(const std::vector<SnapshotSpec>& snapshots, int lastFrame)
{
  std::vector<std::string> notes;
  for (const SnapshotSpec& s : snapshots)
    if (s.frame > lastFrame)
      notes.push_back("no snapshot " + s.file + ": the match ended at frame " + std::to_string(lastFrame) +
                      ", before frame " + std::to_string(s.frame));
  return notes;
}
}  // namespace bwhost
