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
# The change log in Debian's form is one entry for this version that points to
# CHANGELOG.md, installed beside it. Its date is SOURCE_DATE_EPOCH's, else the last
# commit's, so that a package made again from the same sources has the same bytes.
set(changelog_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT changelog_epoch)
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(changelog_epoch)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${changelog_epoch}")
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE ${package_doc}/changelog
  "${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Listorama ${PROJECT_VERSION}: the changes are listed in CHANGELOG.md.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}\n")
execute_process(COMMAND gzip -9 -n -c ${package_doc}/changelog
                OUTPUT_FILE ${package_doc}/changelog.gz)
install(FILES ${package_doc}/copyright ${package_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
include(CPack)
