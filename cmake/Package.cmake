# A Debian package of both programs, their font, manual page, desktop entry, icon and MIME
# definitions: `cmake --build build --target package` makes build/listorama_VERSION_ARCH.deb.
# Its dependencies are what dpkg-shlibdeps finds the programs linked against, and the
# packages of the libraries they load by name (LISTORAMA_LOADED_PACKAGES, src/import).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME listorama)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Listorama maintainers <maintainers@listorama.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact listings of ZX Spectrum and ZX81 BASIC programs")
# One string: set() with several would make a list, its ';' shown at the lines' starts.
# Lines stay under 80 columns, as Debian wants.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Listorama turns the BASIC program inside ZX Spectrum and ZX81 snapshots,\n"
  "tapes and archives into exact, printable listings in the machines' own\n"
  "character set: a Qt desktop program and the command-line converter\n"
  "listorama-cli.")
get_property(loaded_packages GLOBAL PROPERTY LISTORAMA_LOADED_PACKAGES)
list(REMOVE_DUPLICATES loaded_packages)
list(JOIN loaded_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Files the package alone needs: Debian's copyright file and a compressed change log, in
# the folder Debian names after the package.
set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${package_doc})
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${package_doc}/copyright COPYONLY)
# The change log in Debian's form (DebianChangelog.cmake) is written at build time, again
# whenever CHANGELOG.md changes or a commit is made (the date is the last commit's).
execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute
                        --git-path logs/HEAD
                OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(changelog_depends
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake)
if(head_log AND EXISTS ${head_log})
  list(APPEND changelog_depends ${head_log})
endif()
add_custom_command(OUTPUT ${package_doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DNAME=${CPACK_PACKAGE_NAME} -DVERSION=${PROJECT_VERSION}
          "-DCONTACT=${CPACK_PACKAGE_CONTACT}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DOUTPUT=${package_doc}/changelog.gz -P ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
  DEPENDS ${changelog_depends}
  COMMENT "Writing the package's change log"
  VERBATIM)
add_custom_target(listorama_package_changelog ALL DEPENDS ${package_doc}/changelog.gz)
install(FILES ${package_doc}/copyright ${package_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
include(CPack)
