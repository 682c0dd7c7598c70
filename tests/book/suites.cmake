# The book tests build their fixture files with a test-only book writer.
target_sources(book_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/book_writer.cpp)
