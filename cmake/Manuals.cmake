# The manual pages of the programs, made at build time by help2man from each program's own
# --help and --version, so that help and manual never disagree, with the hand-written sections of
# res/man/<program>.h2m (files, exit status, examples). Installed compressed.
find_program(HELP2MAN help2man REQUIRED)

# zeltra_manual(PROGRAM SUMMARY): the page of the program target PROGRAM, SUMMARY its NAME line.
function(zeltra_manual program summary)
  set(manual ${PROJECT_BINARY_DIR}/man/${program}.1)
  set(sections ${PROJECT_SOURCE_DIR}/res/man/${program}.h2m)
  set(help_reader ${PROJECT_SOURCE_DIR}/res/man/help-for-help2man.sh)
  add_custom_command(OUTPUT ${manual}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env ZELTRA_PROGRAM=$<TARGET_FILE:${program}>
      ${HELP2MAN} --no-info --section=1 --name=${summary} --include=${sections} --output=${manual} ${help_reader}
    COMMAND ${GZIP} -9nf ${manual}
    DEPENDS ${program} ${sections} ${help_reader}
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  add_custom_target(${program}-manual ALL DEPENDS ${manual}.gz)
  install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

zeltra_manual(zeltra "editor of the Zeltra karaoke and home-theatre audio processor")
zeltra_manual(zeltra-cli "command-line tool of the Zeltra audio processor")
zeltra_manual(zeltra-sim "simulated Zeltra audio processor served over TCP")
zeltra_manual(zeltra-agent "keeps a Zeltra audio processor on an MQTT broker")
