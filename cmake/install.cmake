# What `cmake --install` puts where, and the Debian package made from it with `cpack -G DEB`.
# The tests and benchmarks install nothing.

# The release is the top entry of debian/changelog: its date is the manual pages' .Dd and the
# time of every file in the CPack package (see the end).
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" release_date "${trailer}")
execute_process(COMMAND date -u -d "${release_date}" +%s
                OUTPUT_VARIABLE GRAPH_PATHS_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND env LC_ALL=C date -u -d "@${GRAPH_PATHS_RELEASE_EPOCH}" "+%B %-d, %Y"
                OUTPUT_VARIABLE graph_paths_release_day OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/debian/changelog)

# Every folder and file is installed with the standard modes whatever the umask: folders and
# programs 0755, other files 0644 (install() gives files their modes; folders made on the way
# take these).
set(graph_paths_folder_permissions
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${graph_paths_folder_permissions})

# An install into a prefix of its own (no DESTDIR) is undone by the script that it writes last,
# share/graph-paths/uninstall: it lists the files installed, with their SHA-256, and the
# folders the install made, found here, before anything is installed, among the folders that
# hold the installed files (every destination below and the folders above it).
set(graph_paths_folders
    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DATADIR}/graph-paths/graph_paths_draw/page ${CMAKE_INSTALL_DOCDIR}/examples
    ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
set(graph_paths_undo "${CMAKE_INSTALL_DATADIR}/graph-paths/uninstall")
install(CODE "
  set(STAGE before)
  set(FOLDERS \"${graph_paths_folders}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_undo.cmake\")
")

# The changelog is compressed as Debian wants it: gzip -9n keeps no name or time, so the same
# file always gives the same bytes. (The manual pages are compressed at install time, below.)
function(graph_paths_gzip source compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${compressed}
    DEPENDS ${source} VERBATIM)
endfunction()

# The manual pages name the folder of the examples, and so where the documentation went, the
# version of the project, on their .Os line (the source gives the name alone), and the day of
# the release on their .Dd line. The folder is known only when installing (`cmake --install
# --prefix` overrides the configured prefix), so each page is written and compressed then, in a
# folder of the build tree of its own for each destination, and installed from there: the
# source names the folder as the Debian package installs it, and the installed page names the
# folder it has.
function(graph_paths_man_page name)
  install(CODE "
    set(PAGE \"${PROJECT_SOURCE_DIR}/doc/${name}\")
    set(DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
    set(MANDIR \"${CMAKE_INSTALL_MANDIR}\")
    set(WORKDIR \"${PROJECT_BINARY_DIR}/man-pages\")
    set(VERSION \"${PROJECT_VERSION}\")
    set(DAY \"${graph_paths_release_day}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_man_page.cmake\")
  ")
endfunction()

# The programs, each with its manual page.
install(TARGETS graph-paths RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
graph_paths_man_page(graph-paths.1)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/graph-paths-draw DESTINATION ${CMAKE_INSTALL_BINDIR})
# The drawer's Python package, its page sources with it, where Debian puts a program's private
# modules; the launcher finds it there from its own folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/graph_paths_draw
        DESTINATION ${CMAKE_INSTALL_DATADIR}/graph-paths
        FILES_MATCHING PATTERN "*.py" PATTERN "*.html" PATTERN "*.css" PATTERN "*.js"
        PATTERN "__pycache__" EXCLUDE)
# The drawer's --version: the project's version, written beside its modules (the source tree
# has no such file, and the package reads CMakeLists.txt there instead).
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/graph_paths_draw/version.py
     CONTENT "\"\"\"The version of graph-paths, written by its build.\"\"\"\n\nVERSION = \"@PROJECT_VERSION@\"\n"
     @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/graph_paths_draw/version.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/graph-paths/graph_paths_draw)
graph_paths_man_page(graph-paths-draw.1)

# The changelogs as Debian names them in a package with an upstream of its own: upstream's
# (CHANGELOG.md) as changelog.gz, the package's (debian/changelog; doc/changelog names it too) as
# changelog.Debian.gz; the README, and the copyright file in Debian's machine-readable format,
# the licence of LICENSE. The README and CHANGELOG.md are compressed too, whatever their size, so
# that the Debian build (whose dh_compress compresses what is over 4 KiB) ships the same bytes.
set(docs "")
foreach(doc debian/changelog:changelog.Debian.gz README.md:README.md.gz CHANGELOG.md:changelog.gz)
  string(REPLACE ":" ";" doc "${doc}")
  list(GET doc 0 source)
  list(GET doc 1 compressed)
  graph_paths_gzip(${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/doc/${compressed})
  list(APPEND docs ${PROJECT_BINARY_DIR}/doc/${compressed})
endforeach()
add_custom_target(graph_paths_docs ALL DEPENDS ${docs})
install(FILES ${docs} ${PROJECT_SOURCE_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The example sessions and what each one shows.
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.txt)
install(FILES ${examples} ${PROJECT_SOURCE_DIR}/examples/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# lintian's overrides (each with its reason) belong to the Debian package, made by cpack or by
# dpkg-buildpackage: they are installed into /usr alone.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(INSTALL \"${PROJECT_SOURCE_DIR}/debian/graph-paths.lintian-overrides\"
         DESTINATION \"/usr/${CMAKE_INSTALL_DATADIR}/lintian/overrides\" RENAME graph-paths)
  endif()
")

# Last: the undo of this install (see graph_paths_folders above).
install(CODE "
  set(STAGE after)
  set(UNDO \"${graph_paths_undo}\")
  set(VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_undo.cmake\")
")

set(CPACK_PACKAGE_NAME graph-paths)
set(CPACK_PACKAGE_VENDOR "the graph-paths authors")
set(CPACK_PACKAGE_CONTACT "${GRAPH_PATHS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
"graph-paths is a console dialog for students and teachers of graph algorithms.
You type a vertex count and edges as pairs of vertex ids and see every
adjacency list after each pair; you pick a root, and a breadth-first search
runs from it with a trace of every enqueue, dequeue and neighbour lookup and a
dump of each vertex's predecessor; then you ask, vertex by vertex, whether the
root reaches it and from where. It reads standard input only, so prepared
sessions can be fed from a file; example sessions are included.

graph-paths-draw turns a session's output into the search tree as text, the
whole graph in Graphviz's DOT language with the tree and its distance layers,
the search step by step with its queue, or a self-contained page that a
browser steps through.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY graph-paths)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${graph_paths_folder_permissions})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # appended to what graph-paths-draw needs:
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3:any (>= 3.8~)")  # the drawer, as dh_python3 says it
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "graphviz")  # for graph-paths-draw --html
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The same commit gives the same package, byte for byte: the binary depends on no build folder
# (see graph_paths_hardening), and every time in the package (its ar members, its tar entries)
# is SOURCE_DATE_EPOCH, by default the date of the release in debian/changelog (see the top),
# so that a plain `cpack -G DEB` is reproducible too.
file(WRITE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake
"if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${GRAPH_PATHS_RELEASE_EPOCH})  # ${release_date}
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake)
# cpack writes the members of the .deb's ar archive (debian-binary, control.tar.gz,
# data.tar.gz) with the umask's modes; they are made 0644, as dpkg-deb makes them.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake)
include(CPack)
