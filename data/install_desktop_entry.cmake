# Writes the desktop entry at install time, when the folder's final place is known.
# Inside a package the place is not known yet, so that entry finds the program beside
# itself through the path of the entry file (%k).
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  set(DESKTOP_EXEC [[sh -c "exec \\"\\${0%%/*}/pelvanto\\"" %k]])
  set(DESKTOP_ICON "pelvanto")
else()
  set(DESKTOP_EXEC "\"${CMAKE_INSTALL_PREFIX}/pelvanto\"")
  set(DESKTOP_ICON "${CMAKE_INSTALL_PREFIX}/pelvanto.png")
endif()
configure_file("${SOURCE_DIR}/data/pelvanto.desktop.in" "${dir}/pelvanto.desktop" @ONLY)
file(CHMOD "${dir}/pelvanto.desktop" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
