# End-to-end transcripts: each folder under tests/transcripts is one case, run by
# tests/transcripts/run_transcript.cmake against the built engine in a fresh directory.
file(GLOB TRANSCRIPT_CASES LIST_DIRECTORIES true CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/*)
foreach(case_dir ${TRANSCRIPT_CASES})
    if(IS_DIRECTORY ${case_dir} AND EXISTS ${case_dir}/input)
        get_filename_component(case_name ${case_dir} NAME)
        add_test(NAME transcript.${case_name}
                 COMMAND ${CMAKE_COMMAND}
                         -DENGINE=$<TARGET_FILE:quodrel>
                         -DCASE_DIR=${case_dir}
                         -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/transcript-work/${case_name}
                         -P ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/run_transcript.cmake)
        set_tests_properties(transcript.${case_name} PROPERTIES LABELS transcript TIMEOUT 300)
    endif()
endforeach()
