# The protocol session: the built engine driven through pipes as xboard drives it, checked
# by a rules implementation of its own (tests/protocol), once as xboard drives it and once
# as a UCI GUI does. Needs python3, nothing else.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    set(PROTOCOL_DIR ${CMAKE_CURRENT_LIST_DIR}/../protocol)
    add_test(NAME protocol_rules_perft
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/chess_rules.py)
    add_test(NAME protocol_xboard_session
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/xboard_session.py
                     $<TARGET_FILE:quodrel> --book ${PROJECT_SOURCE_DIR}/data/quodrelmasters.book)
    # The same engine driven as a UCI GUI drives it: handshake, options, games on the clock,
    # limits, stop, isready and quit during a search, every line checked.
    add_test(NAME protocol_uci_session
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/uci_session.py
                     $<TARGET_FILE:quodrel> --book ${PROJECT_SOURCE_DIR}/data/quodrelmasters.book)
    set_tests_properties(protocol_uci_session PROPERTIES TIMEOUT 600
                         DEPENDS protocol_rules_perft)
    # "go ponder" released by "ponderhit" (the clock starts there) or by "stop".
    add_test(NAME protocol_uci_ponder
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/uci_ponder.py $<TARGET_FILE:quodrel>)
    set_tests_properties(protocol_uci_ponder PROPERTIES TIMEOUT 120)
    # XBoard's "hard": pondering, its hits and misses, and every command while pondering.
    add_test(NAME protocol_xboard_ponder
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/xboard_ponder.py $<TARGET_FILE:quodrel>)
    set_tests_properties(protocol_xboard_ponder PROPERTIES TIMEOUT 600)
    # Chess960: X-FEN positions, castling as the king taking its own rook.
    add_test(NAME protocol_uci_chess960
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/uci_chess960.py $<TARGET_FILE:quodrel>)
    set_tests_properties(protocol_uci_chess960 PROPERTIES TIMEOUT 120)
    # The same with a helper thread beside the main one: stop, isready and quit reach both.
    add_test(NAME protocol_uci_session_threads
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/uci_session.py
                     $<TARGET_FILE:quodrel> --book ${PROJECT_SOURCE_DIR}/data/quodrelmasters.book
                     --threads 2)
    set_tests_properties(protocol_uci_session_threads PROPERTIES TIMEOUT 600
                         DEPENDS protocol_rules_perft)
    set_tests_properties(protocol_rules_perft PROPERTIES TIMEOUT 120)
    # Hostile sessions: overlong lines, the end of input during a think, a shared standard
    # input, a full disk (a file size limit), tables larger than the address space.
    add_test(NAME protocol_hostile_session
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/hostile_session.py $<TARGET_FILE:quodrel>)
    set_tests_properties(protocol_hostile_session PROPERTIES TIMEOUT 300)
    # The book beside the executable when the working directory has none.
    add_test(NAME protocol_book_location
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/../protocol/book_location.sh
                     $<TARGET_FILE:quodrel> ${PROJECT_SOURCE_DIR}/data/quodrelmasters.book)
    # A UCI session writes no file, and the books a GUI gives it are only read: Polyglot's
    # (made by polyglot make-book from tests/data/books/one_game.pgn) played move for move.
    add_test(NAME protocol_uci_files_books
             COMMAND ${Python3_EXECUTABLE} ${PROTOCOL_DIR}/uci_files_books.py
                     $<TARGET_FILE:quodrel> ${CMAKE_CURRENT_LIST_DIR}/../data/books)
    set_tests_properties(protocol_uci_files_books PROPERTIES TIMEOUT 300)
    # The match tool's sequential probability ratio test.
    add_test(NAME tools_sprt COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/tests/sprt_test.py)
    # The search numbers' tuner: its schedule and updates.
    add_test(NAME tools_spsa COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/tests/spsa_test.py)
    set_tests_properties(protocol_xboard_session PROPERTIES TIMEOUT 600
                         DEPENDS protocol_rules_perft)
else()
    message(STATUS "python3 not found: the protocol session test is not registered")
endif()
