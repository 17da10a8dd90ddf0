# listorama_debian_package_of(FILE OUT): the Debian package that holds FILE (a real path),
# or "" where dpkg does not know it (another system, a library built by hand). A library
# loaded at run time by its soname is invisible to dpkg-shlibdeps, so the package names it
# by this, and a message can tell the user what to install.
function(listorama_debian_package_of file out)
  set(${out} "" PARENT_SCOPE)
  find_program(LISTORAMA_DPKG_QUERY dpkg-query)
  if(NOT LISTORAMA_DPKG_QUERY)
    return()
  endif()
  # dpkg records a path as the package shipped it: /lib/... and /usr/lib/... are one folder
  # on a merged /usr, but only one of them is in its database.
  set(candidates "${file}")
  if(file MATCHES "^/usr(/.*)$")
    list(APPEND candidates "${CMAKE_MATCH_1}")
  else()
    list(APPEND candidates "/usr${file}")
  endif()
  foreach(candidate IN LISTS candidates)
    execute_process(COMMAND ${LISTORAMA_DPKG_QUERY} --search "${candidate}"
                    OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE failed)
    # "libarchive13:amd64: /usr/lib/x86_64-linux-gnu/libarchive.so.13.6.2"
    if(NOT failed AND found MATCHES "^([a-z0-9][a-z0-9+.-]+)(:[a-z0-9-]+)?: ")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
