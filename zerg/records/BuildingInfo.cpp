#include "records/BuildingInfo.h"

#include "util/Format.h"

std::string BuildingInfo::ToString() const { return Format("BuildingInfo: state={0}", Args() << State.Value); }
