# Run by `cmake --install` for one manual page: writes PAGE (a file of doc/) to the manual's
# man1 folder, with the folder of the documentation as installed in place of the Debian
# package's /usr/share/doc/graph-paths, and compresses it there with gzip -9n. DOCDIR and MANDIR
# are the configured folders, relative to the install prefix unless absolute.
foreach(dir DOCDIR MANDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
get_filename_component(name "${PAGE}" NAME)
file(READ "${PAGE}" text)
string(REPLACE "/usr/share/doc/graph-paths" "${DOCDIR}" text "${text}")
set(target "$ENV{DESTDIR}${MANDIR}/man1/${name}")
message(STATUS "Installing: ${target}.gz")
file(WRITE "${target}" "${text}")
execute_process(COMMAND gzip -9nf "${target}" COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}.gz")
