# The program folder: css/ beside the program, dll/ with the run-time libraries under the names
# the settings' default paths use. Made with or without the window, since the solver helper and
# its tests use dll/ too.
find_library(KESTROVA_LUA_LIBRARY NAMES liblua5.3.so.0 lua5.3)
find_library(KESTROVA_DDS_LIBRARY NAMES libdds.so.0 dds)
add_custom_target(kestrova_program_folder ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTROVA_PROGRAM_DIR}/dll
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/css ${KESTROVA_PROGRAM_DIR}/css
    VERBATIM)
foreach(pair "${KESTROVA_LUA_LIBRARY}|liblua53.so" "${KESTROVA_DDS_LIBRARY}|libdds.so")
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 real)
    list(GET parts 1 link)
    if(real)
        add_custom_command(TARGET kestrova_program_folder POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E create_symlink ${real} ${KESTROVA_PROGRAM_DIR}/dll/${link}
            VERBATIM)
    else()
        message(WARNING "${link}: the library is not installed; its feature stays unavailable")
    endif()
endforeach()
