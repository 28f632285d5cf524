# The search's signature: the bench's total node count at the depth named in
# tools/bench_signature.txt must match the count recorded there, in every build type.
add_test(NAME bench_signature
         COMMAND $<TARGET_FILE:quodrel-bench> --verify ${PROJECT_SOURCE_DIR}/tools/bench_signature.txt)
set_tests_properties(bench_signature PROPERTIES TIMEOUT 600)

# The full search's signature, from its own bench at the depth in tools/full_bench_signature.txt.
add_test(NAME full_bench_signature
         COMMAND $<TARGET_FILE:quodrel-bench> --verify-full
                 ${PROJECT_SOURCE_DIR}/tools/full_bench_signature.txt)
set_tests_properties(full_bench_signature PROPERTIES TIMEOUT 600)
