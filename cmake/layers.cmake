# The build's half of the layers: each library's public include root holds its own headers
# and nothing else, so `#include "rules/history.h"` compiles only in a target that links
# rules (directly or through a library whose headers expose it).

# tollvane_public_headers(target folder header...): links each header of `folder` into
# <build>/include/<target>/<folder>/ and makes that root the target's PUBLIC include
# directory. The links point at the sources, so an edited header rebuilds what uses it.
function(tollvane_public_headers target folder)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/${folder}")
  foreach(header IN LISTS ARGN)
    get_filename_component(below "${root}/${folder}/${header}" DIRECTORY)
    file(MAKE_DIRECTORY "${below}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}/${header}" "${root}/${folder}/${header}"
         SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# tollvane_folder_headers(target folder): every header of the folder is the target's public
# one.
function(tollvane_folder_headers target folder)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/${folder}"
       "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  tollvane_public_headers(${target} ${folder} ${headers})
endfunction()

# tollvane_tree_headers(target folder): every header of the folder and of the folders below it
# is the target's public one, under its path from the project's root
# (`#include "solver/search/sweep.h"`).
function(tollvane_tree_headers target folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/${folder}"
       "${CMAKE_SOURCE_DIR}/${folder}/*.h")
  tollvane_public_headers(${target} ${folder} ${headers})
endfunction()
