#pragma once
// The module's trace lines captured during a scene, and a shipped map's terrain for one.
#include "production/DebugLog.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"

#include <string>
#include <vector>

inline std::vector<std::string>& SceneTraces()
{
  static std::vector<std::string> lines;
  return lines;
}

// From now on every trace line is kept; `debugLogCapture = nullptr` ends it.
inline void CaptureSceneTraces()
{
  SceneTraces().clear();
  debugLogCapture = [](const char* line) { SceneTraces().push_back(line); };
}

inline int CountSceneTrace(const std::string& text)
{
  int count = 0;
  for (const std::string& line : SceneTraces())
    count += line == text ? 1 : 0;
  return count;
}

inline bwsim::Terrain ShippedMap(const std::string& name)
{
  return bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + name));
}
