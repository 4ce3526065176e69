# Installing Kestrova: a self-contained program folder (the program, its helpers, css/, dll/
# with the run-time library links, Outputs/) at the install prefix, /opt/kestrova unless one is
# given, plus a desktop entry, the icon and a `kestrova` command under KESTROVA_DESKTOP_PREFIX.
# `cpack -G DEB` in the build folder packs the same layout as kestrova_<version>_amd64.deb.
#
# Subsystems add to the program folder through two global properties:
#   KESTROVA_PROGRAM_HELPERS    executables installed beside the program
#   KESTROVA_PROGRAM_LIBRARIES  shared libraries of ours installed in dll/
if(NOT TARGET kestrova)
    return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /opt/kestrova CACHE PATH "The program folder" FORCE)
endif()
set(KESTROVA_DESKTOP_PREFIX /usr CACHE STRING
    "Where share/applications, share/icons and bin/kestrova go; empty: under the install prefix")

# The program finds css/ and dll/ beside itself (/proc/self/exe), so everything lands in one
# folder and the command on the PATH is only a link to it.
install(TARGETS kestrova RUNTIME DESTINATION .)
get_property(helpers GLOBAL PROPERTY KESTROVA_PROGRAM_HELPERS)
if(helpers)
    install(TARGETS ${helpers} RUNTIME DESTINATION .)
endif()
get_property(libraries GLOBAL PROPERTY KESTROVA_PROGRAM_LIBRARIES)
if(libraries)
    install(TARGETS ${libraries} LIBRARY DESTINATION dll)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/css/ DESTINATION css PATTERN .gitkeep EXCLUDE)
# Outputs/ stays root's: event boards must not be readable or replaceable by other users, so
# a user of the installed program saves into a folder of their own.
install(DIRECTORY DESTINATION Outputs)

# dll/: links to Debian's libraries under the names the settings' default paths use, made
# here and installed as links.
set(link_dir ${CMAKE_BINARY_DIR}/install-dll)
file(MAKE_DIRECTORY ${link_dir})
foreach(pair "${KESTROVA_LUA_LIBRARY}|liblua53.so" "${KESTROVA_DDS_LIBRARY}|libdds.so")
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 real)
    list(GET parts 1 link)
    if(real)
        file(CREATE_LINK ${real} ${link_dir}/${link} SYMBOLIC)
    endif()
endforeach()
install(DIRECTORY ${link_dir}/ DESTINATION dll)

# Desktop entry, icon and command, placed when installing so that `cmake --install --prefix`
# points them at the folder actually chosen.
set(KESTROVA_ICON_SVG ${CMAKE_SOURCE_DIR}/app/resources/kestrova.svg)
set(KESTROVA_ICON_PNG ${CMAKE_SOURCE_DIR}/app/resources/kestrova.png)
set(KESTROVA_DESKTOP_IN ${CMAKE_SOURCE_DIR}/cmake/kestrova.desktop.in)
install(CODE "
    set(root \"${KESTROVA_DESKTOP_PREFIX}\")
    if(NOT root)
        set(root \"\${CMAKE_INSTALL_PREFIX}\")
    endif()
    set(KESTROVA_EXEC \"\${CMAKE_INSTALL_PREFIX}/kestrova\")
    configure_file(\"${KESTROVA_DESKTOP_IN}\" \"${CMAKE_BINARY_DIR}/kestrova.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${root}/share/applications\" TYPE FILE
         FILES \"${CMAKE_BINARY_DIR}/kestrova.desktop\")
    file(INSTALL DESTINATION \"\${root}/share/icons/hicolor/scalable/apps\" TYPE FILE
         FILES \"${KESTROVA_ICON_SVG}\")
    file(INSTALL DESTINATION \"\${root}/share/icons/hicolor/256x256/apps\" TYPE FILE
         FILES \"${KESTROVA_ICON_PNG}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${root}/bin\")
    foreach(command kestrova kestrova-verify)
        file(CREATE_LINK \"\${CMAKE_INSTALL_PREFIX}/\${command}\"
             \"\$ENV{DESTDIR}\${root}/bin/\${command}\" SYMBOLIC)
        message(STATUS \"Installing: \$ENV{DESTDIR}\${root}/bin/\${command} -> \${CMAKE_INSTALL_PREFIX}/\${command}\")
    endforeach()
")

# What a desktop expects of an installed program beside its entry: icons at the sizes themes
# ask for, the file types it opens, manual pages, the AppStream record that software centres
# show, and the package's copyright and changelog. Manual pages and the changelog are gzipped
# without a timestamp (gzip -n) so that two builds give the same package.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(gzipped ${CMAKE_BINARY_DIR}/packaging-gz)
file(MAKE_DIRECTORY ${gzipped})
foreach(name kestrova.1 kestrova-verify.1 changelog)
    execute_process(COMMAND gzip -9nc INPUT_FILE ${packaging}/${name}
                    OUTPUT_FILE ${gzipped}/${name}.gz RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${packaging}/${name}")
    endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${packaging}/kestrova.1 ${packaging}/kestrova-verify.1 ${packaging}/changelog)
install(CODE "
    set(root \"${KESTROVA_DESKTOP_PREFIX}\")
    if(NOT root)
        set(root \"\${CMAKE_INSTALL_PREFIX}\")
    endif()
    foreach(size 16 24 32 48 64 128)
        file(INSTALL DESTINATION \"\${root}/share/icons/hicolor/\${size}x\${size}/apps\"
             TYPE FILE FILES \"${packaging}/icons/kestrova-\${size}.png\" RENAME kestrova.png)
    endforeach()
    file(INSTALL DESTINATION \"\${root}/share/mime/packages\" TYPE FILE
         FILES \"${packaging}/kestrova-mime.xml\" RENAME kestrova.xml)
    file(INSTALL DESTINATION \"\${root}/share/metainfo\" TYPE FILE
         FILES \"${packaging}/kestrova.metainfo.xml\" RENAME example.velmora.kestrova.metainfo.xml)
    file(INSTALL DESTINATION \"\${root}/share/man/man1\" TYPE FILE
         FILES \"${gzipped}/kestrova.1.gz\" \"${gzipped}/kestrova-verify.1.gz\")
    file(INSTALL DESTINATION \"\${root}/share/doc/kestrova\" TYPE FILE
         FILES \"${packaging}/copyright\" \"${gzipped}/changelog.gz\")
")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bridge deal generator for event organisers")
# Lines of at most 80 characters, as Debian's description format wants.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kestrova deals the boards of a bridge event from true entropy (camera,\n"
    "microphone, web random services or files), keeps each set in a deal store\n"
    "file and writes PBN, DLM, DUP, CSV, HTML and PDF hand records, with\n"
    "double-dummy analysis, a hand viewer and Lua scripting.")
set(CPACK_SET_DESTDIR ON) # the desktop entry and the command live outside the program folder
# The package's program folder is /opt/kestrova whatever prefix this build folder installs to
# (a build folder configured before these rules keeps /usr/local as its prefix).
set(CPACK_INSTALL_PREFIX /opt/kestrova)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrova developers <kestrova@velmora.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.example/kestrova")
# The libraries the program links come from dpkg-shlibdeps; those it loads by path or starts as
# programs at run time are named here: Lua, the solver, the PDF converter, the browser opener,
# Qt's platform plugins, GStreamer's plugins, and a font with the suit symbols. (libcurl and Qt
# Multimedia are linked, so dpkg-shlibdeps names them already.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "liblua5.3-0, libdds0, wkhtmltopdf, xdg-utils, qt6-qpa-plugins,\
 gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core")
include(CPack)
