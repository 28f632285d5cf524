# The trainer's files and integer check are tested against the engine's own: the test builds
# the trainer's sources beside the engine's library.
file(GLOB NNUE_TRAIN_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/nnue/train/*.cpp)
list(FILTER NNUE_TRAIN_TEST_SOURCES EXCLUDE REGEX "/main\\.cpp$")
target_sources(nnue_train_test PRIVATE ${NNUE_TRAIN_TEST_SOURCES})
