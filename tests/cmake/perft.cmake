# Perft: the leaf counts of the shared perft suite, checked by the quodrel-perft tool. The test
# runs every count up to a node budget; the target perft-full runs the whole suite.
set(PERFT_SUITE ${PROJECT_SOURCE_DIR}/tests/data/perft/perft-suite.epd)
if(ENGINE_SANITIZE)
    set(PERFT_BUDGET 200000)
elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(PERFT_BUDGET 1000000)
else()
    # Above every count in the suite: the whole suite, about half a minute in a Release build.
    set(PERFT_BUDGET 25000000)
endif()

add_test(NAME perft_suite
         COMMAND quodrel-perft --epd ${PERFT_SUITE} --max-nodes ${PERFT_BUDGET})
set_tests_properties(perft_suite PROPERTIES TIMEOUT 900 LABELS perft)

# The per-move form, as used to bisect a mismatch.
add_test(NAME perft_divide
         COMMAND quodrel-perft "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 3)
set_tests_properties(perft_divide PROPERTIES
    PASS_REGULAR_EXPRESSION "b1a3: 400\n.*e2e4: 600\n.*Nodes: 8902\nTime: .* s, Nodes/second: [0-9]+\n")

add_custom_target(perft-full
    COMMAND quodrel-perft --epd ${PERFT_SUITE}
    DEPENDS quodrel-perft
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    USES_TERMINAL
    COMMENT "Checking every count of the perft suite")

# The same counts on the full search's own board.
add_test(NAME perft_suite_fast
         COMMAND quodrel-perft --fast --epd ${PERFT_SUITE} --max-nodes ${PERFT_BUDGET})
set_tests_properties(perft_suite_fast PROPERTIES TIMEOUT 900 LABELS perft)
add_test(NAME perft_divide_fast
         COMMAND quodrel-perft --fast "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 3)
set_tests_properties(perft_divide_fast PROPERTIES
    PASS_REGULAR_EXPRESSION "e2e4: 600\n.*b1a3: 400\n.*Nodes: 8902\nTime: .* s, Nodes/second: [0-9]+\n")
