# The bash completion of zeltra-cli: res/linux/zeltra-cli.bash.in with the parameters' slugs of the
# protocol library filled in at build time (cmake/CompletionFile.cmake), installed where
# bash-completion loads it on first use.
set(ZELTRA_COMPLETION ${PROJECT_BINARY_DIR}/completion/zeltra-cli)
set(completion_template ${PROJECT_SOURCE_DIR}/res/linux/zeltra-cli.bash.in)
set(completion_script ${PROJECT_SOURCE_DIR}/cmake/CompletionFile.cmake)
add_custom_command(OUTPUT ${ZELTRA_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${completion_template} -DSLUG_LISTER=$<TARGET_FILE:zeltra-param-slugs>
    -DOUTPUT=${ZELTRA_COMPLETION} -P ${completion_script}
  DEPENDS zeltra-param-slugs ${completion_template} ${completion_script}
  COMMENT "Writing the bash completion of zeltra-cli"
  VERBATIM)
add_custom_target(zeltra-cli-completion ALL DEPENDS ${ZELTRA_COMPLETION})
install(FILES ${ZELTRA_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
