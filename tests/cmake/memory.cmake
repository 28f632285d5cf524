# The engine under an address-space limit: tables it cannot have fall back, nothing ends the
# process. The sanitizers reserve far more address space than any limit leaves, so only the
# plain builds run it.
if(NOT ENGINE_SANITIZE)
    add_test(NAME low_memory_session
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../protocol/low_memory_session.sh
                     $<TARGET_FILE:quodrel> ${PROJECT_SOURCE_DIR}/data/quodrelmasters.book)
    set_tests_properties(low_memory_session PROPERTIES TIMEOUT 120)
endif()
