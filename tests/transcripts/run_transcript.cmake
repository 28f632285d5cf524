# Runs one transcript case: the engine starts in an empty directory holding the files of
# CASE_DIR/given, reads CASE_DIR/input on standard input, must exit with status 0, and its
# standard output must equal CASE_DIR/output byte for byte, as must every file that
# CASE_DIR/expect holds equal the file of the same name the run left behind.
#
# Usage: cmake -DENGINE=<quodrel> -DCASE_DIR=<case> -DWORK_DIR=<scratch> -P run_transcript.cmake
foreach(var ENGINE CASE_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/run")
set(run_dir "${WORK_DIR}/run")
if(IS_DIRECTORY "${CASE_DIR}/given")
    file(COPY "${CASE_DIR}/given/" DESTINATION "${run_dir}")
endif()

execute_process(COMMAND "${ENGINE}"
                WORKING_DIRECTORY "${run_dir}"
                INPUT_FILE "${CASE_DIR}/input"
                OUTPUT_FILE "${WORK_DIR}/output"
                ERROR_FILE "${WORK_DIR}/errors"
                RESULT_VARIABLE status
                TIMEOUT 240)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the engine ended with status '${status}'")
endif()

set(failures "")
function(compare_file expected actual label)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${expected}" "${actual}"
                    RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
    if(differs)
        find_program(DIFF_PROGRAM diff)
        if(DIFF_PROGRAM)
            execute_process(COMMAND "${DIFF_PROGRAM}" -u --text "${expected}" "${actual}"
                            OUTPUT_VARIABLE difference)
            message("${label} differs:\n${difference}")
        else()
            message("${label} differs")
        endif()
        set(failures "${failures} ${label}" PARENT_SCOPE)
    endif()
endfunction()

compare_file("${CASE_DIR}/output" "${WORK_DIR}/output" "standard output")
if(IS_DIRECTORY "${CASE_DIR}/expect")
    file(GLOB_RECURSE expected_files RELATIVE "${CASE_DIR}/expect" "${CASE_DIR}/expect/*")
    foreach(name ${expected_files})
        if(NOT EXISTS "${run_dir}/${name}")
            message("file '${name}' was not written")
            set(failures "${failures} '${name}'")
        else()
            compare_file("${CASE_DIR}/expect/${name}" "${run_dir}/${name}" "file '${name}'")
        endif()
    endforeach()
endif()
if(failures)
    message(FATAL_ERROR "transcript failed:${failures}")
endif()
