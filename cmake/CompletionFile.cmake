# cmake -DTEMPLATE=IN -DSLUG_LISTER=PROGRAM -DOUTPUT=OUT -P CompletionFile.cmake
# Writes the completion template with the slugs the lister prints in place of @ZELTRA_SLUGS@, and
# those of the parameters the PC may write in place of @ZELTRA_WRITABLE_SLUGS@.
execute_process(COMMAND ${SLUG_LISTER} OUTPUT_VARIABLE ZELTRA_SLUGS COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${SLUG_LISTER} --writable OUTPUT_VARIABLE ZELTRA_WRITABLE_SLUGS COMMAND_ERROR_IS_FATAL ANY)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
