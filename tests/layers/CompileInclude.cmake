# Compiles a source of one #include with the given include paths and checks the outcome:
#   cmake -DCOMPILER=c++ -DSTANDARD=-std=c++20 -DINCLUDES=dir;... -DHEADER=link/ParamTable.h|<QWidget>
#         -DOUTCOME=builds|refused -DSOURCE=file.cpp -P CompileInclude.cmake
# "refused" passes only when the compiler stops because it cannot find that header.
if(HEADER MATCHES "^<")
  file(WRITE ${SOURCE} "#include ${HEADER}\n")
else()
  file(WRITE ${SOURCE} "#include \"${HEADER}\"\n")
endif()
list(TRANSFORM INCLUDES PREPEND -I)
execute_process(COMMAND ${COMPILER} ${STANDARD} -fsyntax-only ${INCLUDES} ${SOURCE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

# The probe's own include, not one inside the header, is the one that is not found.
string(FIND "${output}" "${SOURCE}:1:10: fatal error" atProbe)
if(OUTCOME STREQUAL "builds" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should build:\n${output}")
elseif(OUTCOME STREQUAL "refused" AND result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should not be found, but it builds")
elseif(OUTCOME STREQUAL "refused" AND (atProbe EQUAL -1 OR NOT output MATCHES "No such file or directory|file not found"))
  message(FATAL_ERROR "${HEADER} should fail for not being found, but:\n${output}")
endif()
