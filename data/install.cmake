# Two ways to install the program, as two install components:
#
# folder  (what `cmake --install` and the tarball give) a folder that runs as it stands:
#         the program with its print module, language file, icon and desktop entry
#         beside it. The program keeps its settings and timetable in that folder (folder
#         mode).
# system  (the Debian package, `cpack -G DEB`) the program in bin/, its print module in
#         lib/<architecture>/pelvanto/, its data under share/, the per-user files in each user's own
#         folders (installed mode).
# The program finds its print module in exactly these two places (print/print_module.hpp).

set(PELVANTO_APP_ID hu.pelvanto.Pelvanto)
set(PELVANTO_MAINTAINER "Pelvanto developers <pelvanto@pelvanto.hu>"
    CACHE STRING "Maintainer named in the Debian package")

# --- folder -------------------------------------------------------------------------------
install(TARGETS pelvanto RUNTIME DESTINATION . COMPONENT folder)
install(TARGETS pelvanto_print LIBRARY DESTINATION . COMPONENT folder)
install(TARGETS pelvanto_fetch LIBRARY DESTINATION . COMPONENT folder)
install(FILES data/nyelv.ini DESTINATION . COMPONENT folder)
install(FILES data/icons/pelvanto-256.png DESTINATION . RENAME pelvanto.png COMPONENT folder)

# make-desktop-entry carries the desktop entry's text, with its own full paths put in
# where it runs. The text goes into an unquoted here-document of the script, where the
# shell would expand these characters.
file(READ data/pelvanto.desktop.in DESKTOP_ENTRY)
if(DESKTOP_ENTRY MATCHES "[$`\\]")
  message(FATAL_ERROR "data/pelvanto.desktop.in: no $, ` or \\ outside Exec and Icon")
endif()
string(STRIP "${DESKTOP_ENTRY}" DESKTOP_ENTRY)
set(DESKTOP_EXEC [["$program"]])
set(DESKTOP_ICON [[$icon]])
string(CONFIGURE "${DESKTOP_ENTRY}" DESKTOP_ENTRY @ONLY)
configure_file(data/make-desktop-entry.in make-desktop-entry @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/make-desktop-entry DESTINATION . COMPONENT folder)
# `cmake --install` knows the folder's final place and writes the entry at once; in a
# package (the tarball) the place is known only after unpacking.
install(CODE [[
  if(NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    execute_process(COMMAND sh "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/make-desktop-entry"
                            "${CMAKE_INSTALL_PREFIX}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
]] COMPONENT folder)

# --- system -------------------------------------------------------------------------------
set(DESKTOP_EXEC pelvanto)
set(DESKTOP_ICON pelvanto)
configure_file(data/pelvanto.desktop.in ${PELVANTO_APP_ID}.desktop @ONLY)

# Debian wants the manual page and the changelog compressed, reproducibly (gzip -n).
find_program(GZIP gzip REQUIRED)
foreach(doc pelvanto.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${doc}.gz
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/data/${doc} > ${CMAKE_BINARY_DIR}/${doc}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${doc})
endforeach()
add_custom_target(pelvanto_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/pelvanto.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

# The changelog names the version that the package carries.
file(STRINGS data/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^pelvanto \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not start with version ${PROJECT_VERSION}")
endif()

install(TARGETS pelvanto RUNTIME DESTINATION bin COMPONENT system EXCLUDE_FROM_ALL)
install(TARGETS pelvanto_print LIBRARY DESTINATION ${PELVANTO_MODULE_DIR} COMPONENT system EXCLUDE_FROM_ALL)
install(TARGETS pelvanto_fetch LIBRARY DESTINATION ${PELVANTO_MODULE_DIR} COMPONENT system EXCLUDE_FROM_ALL)
install(FILES data/nyelv.ini DESTINATION share/pelvanto COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/${PELVANTO_APP_ID}.desktop DESTINATION share/applications
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES data/${PELVANTO_APP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES data/pelvanto.svg DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT system EXCLUDE_FROM_ALL)
foreach(size 16 24 32 48 64 128 256)
  install(FILES data/icons/pelvanto-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME pelvanto.png COMPONENT system EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/pelvanto.1.gz DESTINATION share/man/man1
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES data/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/pelvanto
        COMPONENT system EXCLUDE_FROM_ALL)

# --- packages -----------------------------------------------------------------------------
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME pelvanto)
set(CPACK_PACKAGE_VENDOR "Pelvanto developers")
set(CPACK_PACKAGE_CONTACT "${PELVANTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school timetable for two-week A/B cycles")
set(CPACK_PACKAGE_FILE_NAME pelvanto-${PROJECT_VERSION}-linux)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELVANTO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (standard buttons, file and print dialogs) in the window's language,
# and the fonts the window asks for by name: its size is fixed, and the wider fallback
# runs the day names into each other. The libraries themselves come from the binaries
# (Qt Print Support from the print module).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-comic-neue, fonts-liberation")
# A Wayland session needs Qt's Wayland platform, which the libraries do not pull in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Pelvanto shows a school timetable for schools that teach in a two-week
cycle of A and B weeks. It works out which week the current one is,
shows that week's five days of seven lessons, marks today, and lets the
user type in both weeks and save them. Its texts are in Hungarian and
English.]])

# Each generator packs one component: the DEB the system layout under /usr, the
# tarball the folder.
configure_file(data/cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)
include(CPack)
