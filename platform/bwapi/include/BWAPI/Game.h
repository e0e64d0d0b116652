#pragma once

namespace BWAPI
{
class Game;
extern Game* Broodwar;
}
