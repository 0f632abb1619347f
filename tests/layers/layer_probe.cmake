# Builds one layer probe and checks the outcome:
#   cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -DEXPECTED=fails|compiles -P layer_probe.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECTED STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${HEADER} is reachable from a lower layer (${TARGET} compiled)")
elseif(NOT output MATCHES "${HEADER}: No such file or directory|${HEADER}. file not found")
  message(FATAL_ERROR "${TARGET} failed for another reason:\n${output}")
endif()
