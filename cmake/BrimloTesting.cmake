# brimlo_add_test(<name> SOURCES <files...> LIBS <targets...>)
#
# One GoogleTest executable per unit. Discovery runs just before the tests
# (PRE_TEST) because a test binary that creates a QApplication cannot list
# its tests without a display. Every run of the binary (its listing and each
# of its tests) goes through the launcher BRIMLO_OWN_DISPLAY, which gives it
# an X server of its own, 1600 x 1000 pixels: tests that run side by side
# (ctest -j) neither share the keyboard focus or the active window with each
# other's windows nor change size with the display the suite runs on.
find_package(GTest REQUIRED)
include(GoogleTest)

set(BRIMLO_OWN_DISPLAY ${PROJECT_SOURCE_DIR}/tests/support/owndisplay.sh
    CACHE INTERNAL "Runs a command under an X server of its own")

function(brimlo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock BrimloTestMain)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${BRIMLO_OWN_DISPLAY})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600)
endfunction()
