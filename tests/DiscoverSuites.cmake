# Run by CTest before the tests: one CTest entry per test suite of a
# GoogleTest program, named <prefix>.<suite>, which runs that suite's tests
# in one process. Starting a test process (the layers' libraries, Qt, and in
# the sanitizer build the shadow memory) costs more than most tests do, so a
# process per test spent most of a run starting processes.
#
# Set by the including file: QMB_PROGRAM, QMB_PREFIX, QMB_LIST_FILE,
# QMB_ENVIRONMENT (a list), QMB_TIMEOUT.
if(NOT EXISTS "${QMB_PROGRAM}")
  add_test("${QMB_PREFIX}.NOT_BUILT" "${QMB_PROGRAM}")
  return()
endif()
# The list is read again only when the program is newer than it.
if(NOT EXISTS "${QMB_LIST_FILE}" OR "${QMB_PROGRAM}" IS_NEWER_THAN "${QMB_LIST_FILE}")
  execute_process(COMMAND "${QMB_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    # The failure reaches the run as a failing entry, not a silent gap.
    add_test("${QMB_PREFIX}.LISTING_FAILED" "${QMB_PROGRAM}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${QMB_LIST_FILE}" "${listing}")
endif()
file(STRINGS "${QMB_LIST_FILE}" lines)
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end with "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    add_test("${QMB_PREFIX}.${suite}" "${QMB_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${QMB_PREFIX}.${suite}" PROPERTIES
      ENVIRONMENT "${QMB_ENVIRONMENT}" TIMEOUT "${QMB_TIMEOUT}")
  endif()
endforeach()
