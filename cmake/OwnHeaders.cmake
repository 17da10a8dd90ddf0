# listorama_own_headers(TARGET FOLDER [HEADERS...])
# What TARGET shows of src/ to those who link it (and to itself): the headers of src/FOLDER,
# or only HEADERS of them where a folder holds more than one library's, included as
# "FOLDER/Name.h". Each library's include folder is a folder of links of its own in the
# build tree, so a source that includes a header of a library it does not link, across the
# layers, fails to build instead of building by chance.
function(listorama_own_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/headers/${target})
  set(source ${CMAKE_SOURCE_DIR}/src/${folder})
  set(names ${ARGN})
  if(NOT names)
    file(GLOB names RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*.h)
  endif()
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(name ${names})
    if(NOT EXISTS ${source}/${name})
      message(FATAL_ERROR "${target} shows ${folder}/${name}, which does not exist")
    endif()
    file(CREATE_LINK ${source}/${name} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
