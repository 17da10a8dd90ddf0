# Writes OUTPUT, the package's change log in Debian's form, gzipped: one entry for VERSION
# that points to CHANGELOG.md, installed beside it. Its date is SOURCE_DATE_EPOCH's, else
# the last commit's in SOURCE_DIR, so that a package made again from the same sources has
# the same bytes. Run at build time (cmake/Package.cmake), when CHANGELOG.md or the commit
# changes.
#   cmake -DNAME=listorama -DVERSION=0.1.0 -DCONTACT=... -DSOURCE_DIR=... -DOUTPUT=... -P this
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
get_filename_component(folder ${OUTPUT} DIRECTORY)
set(text ${folder}/changelog)
file(WRITE ${text}
  "${NAME} (${VERSION}) unstable; urgency=medium\n\n"
  "  * Listorama ${VERSION}: the changes are listed in CHANGELOG.md.\n\n"
  " -- ${CONTACT}  ${date}\n")
execute_process(COMMAND gzip -9 -n -c ${text} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${text}")
endif()
