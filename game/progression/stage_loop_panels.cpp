// Nothing left here: the album is in stage_list_manager.cpp, the rating panel in game/settings.
#include "game/progression/stage_loop_panels.h"
