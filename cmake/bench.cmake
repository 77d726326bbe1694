# Each bench/*_bench.cpp is a Google Benchmark program of its own; `make bench` runs them all.
find_package(benchmark REQUIRED)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
foreach(src IN LISTS BENCH_SOURCES)
  get_filename_component(stem ${src} NAME_WE)
  add_executable(${stem} ${src})
  target_link_libraries(${stem} PRIVATE drawfix_game benchmark::benchmark)
  target_compile_definitions(${stem} PRIVATE DRAWFIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endforeach()

# The window's CPU floors (bench/window_cpu.sh runs them beside the game): the game's own window
# code doing one thing at a time.
add_executable(window_floor ${PROJECT_SOURCE_DIR}/bench/window_floor.cpp ${PROJECT_SOURCE_DIR}/app/shell/window.cpp
  ${PROJECT_SOURCE_DIR}/app/shell/x11_direct_put.cpp)
target_link_libraries(window_floor PRIVATE drawfix_engine)
if(X11_FOUND)
  target_link_libraries(window_floor PRIVATE PkgConfig::X11)
  target_compile_definitions(window_floor PRIVATE DRAWFIX_X11=1)
endif()
