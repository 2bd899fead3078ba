# The include check of the game's parts on a small fixture: every upward include is named,
# whatever its spelling, and nothing else is.
#   cmake -DCHECK=<CheckPartIncludes.cmake> -DFIXTURE=<fixture folder> -P CheckPartIncludesTest.cmake
# The fixture is a project folder of its own, with a Classes folder of three parts.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DCLASSES=${FIXTURE}/Classes -DRULES_FILE=${FIXTURE}/rules.txt
          -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")

if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a fixture with upward includes:\n${said}")
endif()
set(expected
    "Classes/kit/Up.h \\(kit\\) includes \"shell/Screen.h\" \\(shell\\)"
    "Classes/kit/Relative.cpp \\(kit\\) includes \"../shell/Screen.h\" \\(shell\\)"
    "Classes/state/Prefixed.cpp \\(state\\) includes \"Classes/kit/Up.h\" \\(kit\\)")
foreach(line ${expected})
  if(NOT said MATCHES "${line}")
    message(FATAL_ERROR "the check did not name ${line}:\n${said}")
  endif()
endforeach()
foreach(clean "Good.cpp" "Screen.h" "Globals.h")
  if(said MATCHES "${clean} \\(")
    message(FATAL_ERROR "the check named ${clean}, whose includes all point down:\n${said}")
  endif()
endforeach()
