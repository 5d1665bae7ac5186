# Run by `cmake --install` twice, first (STAGE before) and last (STAGE after), to write the undo
# of an install into a prefix: UNDO, a shell script under the prefix that removes exactly the
# files this install put there, where they are still as it left them, then the folders it made,
# where they are left empty, then itself. FOLDERS are the folders that hold what is installed,
# relative to the prefix unless absolute; those missing before are the ones the install makes.
# An install into a DESTDIR (a staged install, as cpack and dh_auto_install make) is not where
# its files will live, and its undo is the package manager's: nothing is written then. A
# second install into the same prefix keeps what the first one's undo named, so that one undo
# removes both.
cmake_policy(VERSION 3.20)  # the install script sets none: IN_LIST and cmake_path need it
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

function(graph_paths_absolute path out)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${CMAKE_INSTALL_PREFIX}/${path}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

if(STAGE STREQUAL "before")
  # Every folder that holds, or is above, a destination; and those of them missing now.
  set(GRAPH_PATHS_FOLDERS_SEEN "")
  set(GRAPH_PATHS_FOLDERS_MISSING "")
  foreach(folder IN LISTS FOLDERS)
    graph_paths_absolute("${folder}" folder)
    while(NOT folder STREQUAL "/" AND NOT folder IN_LIST GRAPH_PATHS_FOLDERS_SEEN)
      list(APPEND GRAPH_PATHS_FOLDERS_SEEN "${folder}")
      if(NOT IS_DIRECTORY "${folder}")
        list(APPEND GRAPH_PATHS_FOLDERS_MISSING "${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  return()
endif()

graph_paths_absolute("${UNDO}" undo)
if(undo MATCHES "\n" OR CMAKE_INSTALL_PREFIX MATCHES "\n")
  message(FATAL_ERROR "An install prefix with a line feed in it cannot be undone: ${undo}")
endif()

# The files, each as "SHA256 PATH"; the folders made, deepest first.
set(files "")
set(paths "")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  cmake_path(NORMAL_PATH path)
  get_filename_component(folder "${path}" DIRECTORY)
  if(NOT folder IN_LIST GRAPH_PATHS_FOLDERS_SEEN)
    message(FATAL_ERROR "${path} is installed in a folder that cmake/install.cmake does not "
                        "name in graph_paths_folders, so its undo could not remove it")
  endif()
  if(NOT path STREQUAL undo AND NOT path IN_LIST paths)
    file(SHA256 "${path}" sum)
    list(APPEND files "${sum} ${path}")
    list(APPEND paths "${path}")
  endif()
endforeach()
set(folders "")
foreach(folder IN LISTS GRAPH_PATHS_FOLDERS_MISSING)
  if(IS_DIRECTORY "${folder}")
    list(APPEND folders "${folder}")
  endif()
endforeach()

# What an earlier install's undo here names and this install did not replace stays named.
if(EXISTS "${undo}")
  file(STRINGS "${undo}" earlier REGEX "^(f [0-9a-f]+|d) /")
  foreach(line IN LISTS earlier)
    if(line MATCHES "^f ([0-9a-f]+) (.*)$")
      if(NOT CMAKE_MATCH_2 IN_LIST paths)
        list(APPEND files "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
        list(APPEND paths "${CMAKE_MATCH_2}")
      endif()
    elseif(line MATCHES "^d (.*)$" AND NOT CMAKE_MATCH_1 IN_LIST folders)
      list(APPEND folders "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
list(SORT folders)
list(REVERSE folders)  # a folder sorts after the folders above it

list(TRANSFORM files PREPEND "f ")
list(TRANSFORM folders PREPEND "d ")
string(REPLACE ";" "\n" files "${files}")
string(REPLACE ";" "\n" folders "${folders}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/uninstall.sh.in" "${undo}" @ONLY)
file(CHMOD "${undo}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE)
message(STATUS "Installing: ${undo}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${undo}")
