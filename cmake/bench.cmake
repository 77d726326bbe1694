# Each bench/*_bench.cpp is a Google Benchmark program of its own; `make bench` runs them all.
find_package(benchmark REQUIRED)
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
foreach(src IN LISTS BENCH_SOURCES)
  get_filename_component(stem ${src} NAME_WE)
  add_executable(${stem} ${src})
  target_link_libraries(${stem} PRIVATE drawfix_game benchmark::benchmark)
  target_compile_definitions(${stem} PRIVATE DRAWFIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endforeach()
