# What `cmake --install` puts in place, and the Debian package made of it.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page and the changelog are installed compressed, as Debian
# wants them; -n keeps the name and time out, so the build is reproducible.
find_program(KAMRA_GZIP gzip REQUIRED)
function(kamra_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${KAMRA_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
# The manual page names the version in its footer, from the changelog as
# the program does; `man -l build/kamra.1` shows it.
set(KAMRA_MANUAL ${PROJECT_BINARY_DIR}/kamra.1)
configure_file(doc/kamra.1.in ${KAMRA_MANUAL} @ONLY)
set(KAMRA_MANUAL_GZ ${PROJECT_BINARY_DIR}/kamra.1.gz)
set(KAMRA_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
kamra_gzip(${KAMRA_MANUAL} ${KAMRA_MANUAL_GZ})
kamra_gzip(${PROJECT_SOURCE_DIR}/doc/changelog ${KAMRA_CHANGELOG_GZ})
add_custom_target(kamra_documents ALL DEPENDS ${KAMRA_MANUAL_GZ} ${KAMRA_CHANGELOG_GZ})

install(TARGETS kamra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KAMRA_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KAMRA_CHANGELOG_GZ} doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/room.txt examples/enciphered.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The lintian override means something only inside the Debian package, so a
# plain `cmake --install` leaves it out and only the package asks for it.
install(FILES doc/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME kamra COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kamra)
# Who answers for the package; a packager sets their own name and address.
set(KAMRA_MAINTAINER "kamra developers <kamra@example.org>" CACHE STRING
  "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${KAMRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "decipher an enciphered room description and name the way out")
set(CPACK_PACKAGE_DESCRIPTION
  "kamra reads the saved description of one room of a text adventure, which\n\
reaches the player enciphered: every letter, comma and period replaced one\n\
for one by another. The plain text is Hungarian without accents and is known\n\
to contain certain words; kamra uses thirteen of them to break the\n\
substitution and says in which direction the room's passage leads.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
include(CPack)
