# One test program per module folder: tests/engine/core/*_test.cpp -> test_engine_core. A module
# that does not compile then stops only its own program, and each test shows in CTest by name.
find_package(GTest REQUIRED)
include(GoogleTest)

# In a cross build CMake runs the test programs through the emulator itself, but the scripts and
# the tests that start drawfix as a child process exec it directly, which the kernel cannot do for
# another processor's binary without a binfmt handler: they get a small script that runs it through
# the emulator instead.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(DRAWFIX_RUN ${CMAKE_BINARY_DIR}/drawfix-emulated)
  file(GENERATE OUTPUT ${DRAWFIX_RUN}
    CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:drawfix>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
else()
  set(DRAWFIX_RUN $<TARGET_FILE:drawfix>)
endif()

file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
set(TEST_DIRS "")
foreach(src IN LISTS TEST_SOURCES)
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND TEST_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES TEST_DIRS)

foreach(dir IN LISTS TEST_DIRS)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name} ${srcs} ${helpers})
  # Each test program compiles as one translation unit: the test headers (GoogleTest, the engine)
  # are then parsed once per program instead of once per file, which takes about two thirds off
  # the tests' compile time. Files of one folder therefore share their names: keep helpers in
  # named namespaces or shared headers.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # g++ takes the test files a unit includes for headers, and warns of every fixture in an anonymous
  # namespace that a test derives from; in a single unit that is harmless.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # link the module that owns the folder under test (tests/engine/rx -> the core module)
  set(owner drawfix_game)
  get_property(owners GLOBAL PROPERTY DRAWFIX_DIR_OWNERS)
  foreach(pair IN LISTS owners)
    string(REPLACE "=" ";" kv ${pair})
    list(GET kv 0 owned_dir)
    list(GET kv 1 module)
    if(rel STREQUAL owned_dir OR rel MATCHES "^${owned_dir}/")
      set(owner drawfix_${module})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${owner} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    DRAWFIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DRAWFIX_TEST_DIR="${dir}"
    DRAWFIX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    DRAWFIX_BINARY="${DRAWFIX_RUN}")
  # One variable per property: the discovered tests' properties lose everything after a ';', and
  # without the dummy audio driver the tests would open the machine's real sound card.
  # The program's name as a label lets `ctest -L` run some programs of a build that has only those.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name}
    ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endforeach()

# Tests that drive the built executable as a user would (shell scripts under tests/cli/).
file(GLOB CLI_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/cli/*.sh)
foreach(script IN LISTS CLI_TESTS)
  get_filename_component(stem ${script} NAME_WE)
  add_test(NAME cli.${stem} COMMAND bash ${script} ${DRAWFIX_RUN})
  set_tests_properties(cli.${stem} PROPERTIES TIMEOUT 600
    ENVIRONMENT "DRAWFIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};DRAWFIX_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures")
endforeach()

# Every stage of the tree's content played through the game's own scoring: the hand-drawn answers
# must pass and the wrong shapes be refused (drawfix stages validate, exit 1 on any failure). The
# command names the target, so that a cross build runs it through the emulator.
add_test(NAME content.validate COMMAND drawfix stages validate)
set_tests_properties(content.validate PROPERTIES TIMEOUT 600
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;DRAWFIX_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")

# Every include of the tree against the arrows of docs/arrows.txt (engine never includes game, and
# each game subsystem only what its arrows allow), and the check's own test on a tree made to break
# them. Neither depends on the build, so one run in the plain build is enough.
if(NOT DRAWFIX_SANITIZE)
  add_test(NAME include.arrows
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/check-include-arrows --root ${PROJECT_SOURCE_DIR})
  add_test(NAME include.arrows_check
    COMMAND /usr/bin/python3 -m unittest discover -s ${PROJECT_SOURCE_DIR}/tests/scripts
      -p "check_include_arrows_test.py")
  set_tests_properties(include.arrows include.arrows_check PROPERTIES TIMEOUT 120)
endif()

# No function of the app or of the renderer runs past 120 lines (a long one is a loop or a builder
# that wants its steps named), and the check's own test on a file made up for it.
if(NOT DRAWFIX_SANITIZE)
  add_test(NAME code.function_length
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/check-function-length --root ${PROJECT_SOURCE_DIR}
      --limit 120 app engine/render)
  add_test(NAME code.function_length_check
    COMMAND /usr/bin/python3 -m unittest discover -s ${PROJECT_SOURCE_DIR}/tests/scripts
      -p "check_function_length_test.py")
  set_tests_properties(code.function_length code.function_length_check PROPERTIES TIMEOUT 120)
endif()

# The content tools (stage checker, clip-art deriver) have their own Python tests. They do not
# depend on the build, so one run in the plain build is enough (and none in a cross build).
if(NOT DRAWFIX_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME content.tools
    COMMAND /usr/bin/python3 -m unittest discover -s ${PROJECT_SOURCE_DIR}/tools/content -p "test_*.py")
  set_tests_properties(content.tools PROPERTIES TIMEOUT 120)
endif()

# The window's own test program opens a real window on an Xvfb of its own: it builds the window
# code itself, as the executable does.
if(TARGET test_app AND X11_FOUND)
  target_sources(test_app PRIVATE ${PROJECT_SOURCE_DIR}/app/shell/window.cpp
    ${PROJECT_SOURCE_DIR}/app/shell/x11_direct_put.cpp)
  target_link_libraries(test_app PRIVATE PkgConfig::X11)
  target_compile_definitions(test_app PRIVATE DRAWFIX_X11=1)
endif()
