# The libraries, one per module, with the arrows between them. A module that fails to compile
# stops only what depends on it, and the arrows here are the only ones the code may follow.
set(DRAWFIX_MODULE_DIRS "")

function(drawfix_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    # A *_main.cpp is the main of a helper program of its own, built below.
    list(FILTER found EXCLUDE REGEX "_main\\.cpp$")
    list(APPEND srcs ${found})
    set_property(GLOBAL APPEND PROPERTY DRAWFIX_DIR_OWNERS "${d}=${name}")
  endforeach()
  set(deps "")
  foreach(dep IN LISTS M_DEPS)
    list(APPEND deps drawfix_${dep})
  endforeach()
  if(srcs)
    add_library(drawfix_${name} STATIC ${srcs})
    target_include_directories(drawfix_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${GIF_INCLUDE_DIR})
    target_link_libraries(drawfix_${name} PUBLIC ${deps} PkgConfig::DEPS
      nlohmann_json::nlohmann_json ${GIF_LIBRARY} Threads::Threads)
  else()
    add_library(drawfix_${name} INTERFACE)
    target_include_directories(drawfix_${name} INTERFACE ${PROJECT_SOURCE_DIR} ${GIF_INCLUDE_DIR})
    target_link_libraries(drawfix_${name} INTERFACE ${deps} PkgConfig::DEPS
      nlohmann_json::nlohmann_json ${GIF_LIBRARY} Threads::Threads)
  endif()
endfunction()

drawfix_module(core     DIRS engine/core engine/task engine/rx)
drawfix_module(prefs    DIRS engine/prefs                 DEPS core)
drawfix_module(ui       DIRS engine/ui engine/render      DEPS core)
# The SVG worker the renderer starts beside the executable (engine/render/svg_raster.h). Whatever
# links the renderer gets it built, so every program that draws finds it in the build folder.
add_executable(drawfix-svg ${PROJECT_SOURCE_DIR}/engine/render/svg_worker_main.cpp)
target_include_directories(drawfix-svg PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(drawfix-svg PRIVATE PkgConfig::RSVG)
add_dependencies(drawfix_ui drawfix-svg)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # Test programs run under the emulator, and so must the worker they start.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 svg_emulator)
  target_compile_definitions(drawfix_ui PRIVATE DRAWFIX_SVG_WORKER_EMULATOR="${svg_emulator}")
endif()
drawfix_module(tween    DIRS engine/tween                 DEPS core ui)
drawfix_module(media    DIRS engine/media                 DEPS core)
drawfix_module(assets   DIRS engine/assets                DEPS core ui)
target_include_directories(drawfix_assets PRIVATE ${CURL_INCLUDE_DIRS})
target_link_libraries(drawfix_assets PUBLIC ${CMAKE_DL_LIBS})
drawfix_module(platform DIRS engine/platform              DEPS core prefs)
add_library(drawfix_engine INTERFACE)
target_link_libraries(drawfix_engine INTERFACE drawfix_core drawfix_prefs drawfix_ui drawfix_tween
  drawfix_media drawfix_assets drawfix_platform)

drawfix_module(game_common DIRS game/common game/values   DEPS engine)
drawfix_module(game_sdk    DIRS game/sdk                  DEPS game_common)
drawfix_module(game        DIRS game/stage game/presentation game/progression game/settings
                                game/services game/scenes DEPS game_sdk)
