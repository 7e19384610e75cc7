# Run by CTest before the tests: the suites of a GoogleTest program, in
# their order, gathered into CTest entries named <prefix>.<first suite>, or
# <prefix>.<first>..<last> for several, each running its suites in one
# process. Starting a test process (the layers' libraries, Qt, the web engine
# where a suite shows a page, and in the sanitizer build the shadow memory)
# costs more than most suites do: a process per suite spent more than half a
# run starting processes. An entry holds suites up to about kGroupCost of
# the cost table's seconds (a suite it does not list counts as a second and a
# twentieth of a second per test), and CTest starts the costliest first.
#
# Set by the including file: QMB_PROGRAM, QMB_PREFIX, QMB_LIST_FILE,
# QMB_ENVIRONMENT (a list), QMB_TIMEOUT, QMB_COST_FILE (long tests' seconds).
if(NOT QMB_COSTS_READ)
  file(STRINGS "${QMB_COST_FILE}" costs REGEX "^[^#]")
  foreach(entry IN LISTS costs)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 test)
    list(GET entry 1 seconds)
    set("QMB_COST_${test}" "${seconds}")
  endforeach()
  set(QMB_COSTS_READ TRUE)
endif()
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
set(kGroupCost 40)
file(STRINGS "${QMB_LIST_FILE}" lines)
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end with "." (a comment may follow);
  # the suite's tests follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    else()
      list(APPEND suites "${suite}")
      set("tests_${suite}" 0)
    endif()
  elseif(suite AND line MATCHES "^  [^ ]")
    math(EXPR "tests_${suite}" "${tests_${suite}} + 1")
  endif()
endforeach()

function(qmb_add_group cost)
  list(GET ARGN 0 first)
  list(GET ARGN -1 last)
  set(name "${QMB_PREFIX}.${first}")
  if(NOT first STREQUAL last)
    set(name "${name}..${last}")
  endif()
  list(TRANSFORM ARGN APPEND ".*")
  list(JOIN ARGN ":" filter)
  add_test("${name}" "${QMB_PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${QMB_ENVIRONMENT}" TIMEOUT "${QMB_TIMEOUT}" COST "${cost}")
endfunction()

set(group "")
set(group_cost 0)
foreach(suite IN LISTS suites)
  if(DEFINED "QMB_COST_${QMB_PREFIX}.${suite}")
    set(cost "${QMB_COST_${QMB_PREFIX}.${suite}}")
  else()
    math(EXPR cost "1000 + 50 * ${tests_${suite}}")
    math(EXPR cost "${cost} / 1000")
  endif()
  math(EXPR total "${group_cost} + ${cost}")
  if(group AND total GREATER kGroupCost)
    qmb_add_group(${group_cost} ${group})
    set(group "")
    set(total ${cost})
  endif()
  list(APPEND group "${suite}")
  set(group_cost ${total})
endforeach()
if(group)
  qmb_add_group(${group_cost} ${group})
endif()
