# What `cmake --install` puts where, and the Debian package made of it (`cpack`).
include(GNUInstallDirs)

# The desktop entry and the AppStream file are named after this id.
set(ZELTRA_APP_ID io.github.zeltra.editor)

install(TARGETS zeltra zeltra-cli zeltra-sim zeltra-agent RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES res/linux/70-zeltra.rules DESTINATION lib/udev/rules.d)
# The agent: one service per config file, run as a user of its own.
install(FILES res/linux/zeltra-agent@.service DESTINATION lib/systemd/system)
install(FILES res/linux/zeltra-agent.sysusers DESTINATION lib/sysusers.d RENAME zeltra-agent.conf)
install(FILES res/linux/${ZELTRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/linux/${ZELTRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licence goes with the copyright file, in Debian's machine-readable form.
install(FILES README.md res/linux/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog, compressed as Debian wants it; its top entry is of this version.
set(changelog ${PROJECT_SOURCE_DIR}/res/linux/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} changelog_top LIMIT_COUNT 1)
string(REGEX MATCH "^zeltra \\(([^)]*)\\)" _ "${changelog_top}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "res/linux/changelog: the top entry is of version \"${CMAKE_MATCH_1}\", not ${PROJECT_VERSION}")
endif()
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${changelog} ${PROJECT_BINARY_DIR}/doc/changelog
  COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(zeltra-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(cmake/Manuals.cmake)
include(cmake/Completion.cmake)

# The editor's icon in the icon theme's sizes, scaled at build time from the skin's (256 x 256 pixels).
set(icon_source ${PROJECT_SOURCE_DIR}/res/skin/icon/128.png)
foreach(size 48 64 128 256)
  set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/zeltra.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND zeltra-icon-scaler ${icon_source} ${size} ${icon}
    DEPENDS zeltra-icon-scaler ${icon_source}
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(zeltra-icons ALL DEPENDS ${icons})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "The Zeltra editor developers <zeltra-editor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor of the Zeltra karaoke and home-theatre audio processor")
# One line each, within lintian's width.
set(CPACK_PACKAGE_DESCRIPTION [[
A desktop editor for the Zeltra unit, connected over USB HID: every parameter
of its nine pages, its modes, preset files and firmware. With a command-line
tool for scripts, a simulated unit, and an agent that keeps a unit on an MQTT
broker for venues and Home Assistant.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The libraries the programs link, found by dpkg-shlibdeps; the fonts the editor draws its texts in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-dejavu-core")
# The editor runs natively on Wayland desktops with Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/res/linux/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
