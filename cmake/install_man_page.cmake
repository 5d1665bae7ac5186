# Run by `cmake --install` for one manual page: writes PAGE (a file of doc/) with the folder of
# the documentation as installed in place of the Debian package's /usr/share/doc/graph-paths,
# the project's VERSION after the name on its .Os line (the source names no version) and the
# release's DAY on its .Dd line,
# compresses it with gzip -9n, and installs it in the manual's man1 folder, as install(FILES)
# would (mode 0644, recorded in the install's manifest). DOCDIR and MANDIR are the configured
# folders, relative to the install prefix unless absolute; the page is made in a folder of
# WORKDIR named after its destination, so that installs run at once (cpack and an install test)
# never share one.
foreach(dir DOCDIR MANDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
get_filename_component(name "${PAGE}" NAME)
file(READ "${PAGE}" text)
string(REPLACE "/usr/share/doc/graph-paths" "${DOCDIR}" text "${text}")
string(REGEX REPLACE "\n\\.Os graph-paths\n" "\n.Os graph-paths ${VERSION}\n" text "${text}")
string(REGEX REPLACE "^\\.Dd [^\n]*\n" ".Dd ${DAY}\n" text "${text}")
set(destination "${MANDIR}/man1")  # file(INSTALL) puts DESTDIR in front
string(SHA256 key "$ENV{DESTDIR}${destination}")
set(made "${WORKDIR}/${key}/${name}")
file(WRITE "${made}" "${text}")
execute_process(COMMAND gzip -9nf "${made}" COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${made}.gz" DESTINATION "${destination}")
