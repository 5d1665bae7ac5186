# Run by cpack after it made the .deb (CPACK_POST_BUILD_SCRIPTS): sets the mode of each member
# of its ar archive to 0644, in place. An ar member's header is 60 bytes: name (16), time (12),
# owner (6), group (6), mode (8, octal), size (10, decimal) and a 2-byte end; a member with an
# odd size is followed by one byte of padding. The archive starts with an 8-byte magic.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" size)
  set(offset 8)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    math(EXPR mode_offset "${offset} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none"
              "${package}" ${mode_offset}
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
