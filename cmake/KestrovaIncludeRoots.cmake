# Each library sees only its own folder and the folders of what it links, so that an include of
# a folder the target does not link fails to build. The build makes one include root per source
# folder, holding a single link named after it (<build>/include/engine/engine -> <src>/engine),
# and a library's PUBLIC include directory is its folder's root: `#include "engine/deal.h"`
# resolves for every target that links kestrova_engine and for no other.
function(kestrova_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    if(NOT IS_SYMLINK ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
