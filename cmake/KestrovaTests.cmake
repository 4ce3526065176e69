# The test programs share precompiled headers: one of GoogleTest and the standard library for the
# GoogleTest programs, one of Qt's widget and test classes for the Qt test programs. Each is made
# once, by a small program of its own that has no definitions of its own: a precompiled header
# only serves a program whose definitions agree with those it was made with, and every test
# program adds some (its data folder, its program folder).
option(KESTROVA_TEST_PCH "Precompile the headers the test programs share" ON)

set(KESTROVA_GTEST_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional>
    <memory> <set> <sstream> <string> <vector>)
set(KESTROVA_QT_TEST_PCH_HEADERS <QtTest> <QtWidgets> <filesystem> <fstream> <functional> <memory>
    <optional> <set> <sstream> <string> <vector>)

# kestrova_test_pch(<target> GTEST|QT): the target compiles with the shared header of its kind.
function(kestrova_test_pch target kind)
    if(NOT KESTROVA_TEST_PCH)
        return()
    endif()
    string(TOLOWER ${kind} lower)
    set(owner kestrova_${lower}_test_pch)
    if(kind STREQUAL "QT")
        # Qt's test library defines the folder of the program's sources and build
        # (QT_TESTCASE_SOURCEDIR), so the Qt header is made once per folder.
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        string(MAKE_C_IDENTIFIER ${folder} folder)
        set(owner ${owner}_${folder})
    endif()
    if(NOT TARGET ${owner})
        set(anchor ${CMAKE_BINARY_DIR}/test-pch/${owner}.cpp)
        file(WRITE ${anchor}.in "int main() { return 0; }\n")
        configure_file(${anchor}.in ${anchor} COPYONLY)
        add_executable(${owner} ${anchor})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
        if(kind STREQUAL "GTEST")
            target_link_libraries(${owner} PRIVATE kestrova_options GTest::gtest_main GTest::gmock)
        else()
            # The Qt modules a program links define macros Qt's headers test (QT_NETWORK_LIB),
            # so the header is made with the libraries of the folder's first program.
            get_target_property(libraries ${target} LINK_LIBRARIES)
            target_link_libraries(${owner} PRIVATE kestrova_options ${libraries})
        endif()
        target_precompile_headers(${owner} PRIVATE ${KESTROVA_${kind}_TEST_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# One GoogleTest binary per folder, from the test sources it names. QT: the program links Qt,
# whose code is compiled position-independent as a library's (-fPIC), so the shared header, made
# for executables (-fPIE), does not serve it.
function(kestrova_gtest name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kestrova_options kestrova_testsupport
                                          GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        KESTROVA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    if(NOT ARG_QT)
        kestrova_test_pch(${name} GTEST)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
