// The progression pieces the stage loop calls. Each now lives in its own file pair; this header
// stays so that older includes keep building.
#pragma once

#include "game/progression/stage_list_manager.h"
