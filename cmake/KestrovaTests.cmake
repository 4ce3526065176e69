# One GoogleTest binary per folder, from the test sources it names.
function(kestrova_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kestrova_options kestrova_testsupport
                                          GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        KESTROVA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
