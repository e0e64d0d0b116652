#include "module/ResultFile.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>

using namespace BWAPI;

namespace ostrevan
{
namespace
{
// The local time as asctime writes it ("Tue Dec 15 18:38:09 2026" and a newline), by the C
// standard's own recipe for asctime, into a bounded buffer instead of its static one.
std::string localTimeLine()
{
  static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
      local.tm_mon > 11)
    return "\n";
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[local.tm_wday], months[local.tm_mon],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
  return text;
}
} // namespace

void writeResultFile(Game* game, bool isWinner, const std::string& fileName)
{
  // Appending only, so others may go on reading and writing the file.
  std::ofstream out(fileName, std::ios::app);
  if (!out)
    return;
  out << "Match ended at: " << localTimeLine() << '\n';
  const std::set<Player*> players = game->getPlayers();
  for (Player* player : players)
  {
    const PlayerType type = player->getType();
    if (type == PlayerTypes::Player || type == PlayerTypes::Computer)
      out << "Player: " << player->getName() << "(" << player->getRace().getName() << ")\n";
  }
  out << "Wins? " << (isWinner ? "Yes" : "No") << '\n' << '\n';
}
} // namespace ostrevan
