# brimlo_add_test(<name> SOURCES <files...> LIBS <targets...>)
#
# One GoogleTest executable per unit. Discovery runs just before the tests
# (PRE_TEST) because a test binary that creates a QApplication cannot list
# its tests without a display.
find_package(GTest REQUIRED)
include(GoogleTest)

function(brimlo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock BrimloTestMain)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600)
endfunction()
