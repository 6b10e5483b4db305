# Compiles one small source against the engine headers and checks the outcome against the source's
# first line, "// Expected error: <message>": the compile must fail and print the message, or, for
# "none", succeed. A source that fails for any other reason (a missing header, a typo) fails the
# test, since its output lacks the message.
#   cmake -DCOMPILER=<c++> -DSOURCE=<file> -DINCLUDE_DIR=<engine include root> -P CompileClassDeclaration.cmake
file(STRINGS "${SOURCE}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^// Expected error: (.+)$")
    message(FATAL_ERROR "${SOURCE} does not begin with \"// Expected error: <message or none>\"")
endif()
set(expected "${CMAKE_MATCH_1}")

# The warnings of our own code, as errors.
set(warnings -Wall -Wextra -Wno-unused-parameter -Wshadow -Wmissing-declarations -Werror)
execute_process(COMMAND "${COMPILER}" -std=c++17 -fsyntax-only ${warnings} "-I${INCLUDE_DIR}" -x c++ "${SOURCE}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(expected STREQUAL "none")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${SOURCE} must compile, but:\n${output}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled, but must fail with: ${expected}")
else()
    string(FIND "${output}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${SOURCE} failed without the message \"${expected}\":\n${output}")
    endif()
endif()
