# brimlo_add_test(<name> [OWN_DISPLAY] SOURCES <files...> LIBS <targets...>)
#
# One GoogleTest executable per unit. Discovery runs just before the tests
# (PRE_TEST) because a test binary that creates a QApplication cannot list
# its tests without a display. OWN_DISPLAY runs the binary (its listing and
# its tests) under an X server of its own, 1600 x 1000 pixels, so its windows
# neither share the keyboard focus with another test's nor change size with
# the display the suite runs on.
find_package(GTest REQUIRED)
include(GoogleTest)

function(brimlo_add_test name)
    cmake_parse_arguments(ARG "OWN_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock BrimloTestMain)
    if(ARG_OWN_DISPLAY)
        set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
            xvfb-run -a -s "-screen 0 1600x1000x24")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600)
endfunction()
