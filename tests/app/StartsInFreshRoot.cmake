# Runs porosa with POROSA_HOME pointing at a folder that does not exist yet
# and checks that the program creates it, writes its log there and installs
# its settings file from the copy shipped beside the executable and makes its
# default sample.
string(RANDOM LENGTH 8 suffix)
set(home "$ENV{TMPDIR}")
if(NOT home)
  set(home "/tmp")
endif()
set(home "${home}/porosa-start-${suffix}")
file(REMOVE_RECURSE "${home}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env POROSA_HOME=${home} QT_QPA_PLATFORM=offscreen
                        ${POROSA} --self-test
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "porosa exited with ${rc}\n${out}\n${err}")
endif()
# The data root is closed to other accounts (no "ShareDataRoot" setting).
execute_process(COMMAND stat -c %a "${home}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "700")
  message(FATAL_ERROR "the data root ${home} has mode ${mode}, not 700")
endif()
if(NOT EXISTS "${home}/porosa.LOG")
  message(FATAL_ERROR "porosa wrote no log in its data root ${home}\n${out}\n${err}")
endif()
if(NOT EXISTS "${home}/porosa.INI")
  message(FATAL_ERROR "porosa made no settings file in its data root ${home}\n${out}\n${err}")
endif()
file(READ "${home}/porosa.INI" ini)
if(NOT ini MATCHES "GridLineStyle=")
  message(FATAL_ERROR "the settings file in ${home} is not the shipped one:\n${ini}")
endif()
if(NOT EXISTS "${home}/porosa.SMP")
  message(FATAL_ERROR "porosa made no default sample in its data root ${home}\n${out}\n${err}")
endif()
# The default sample carries the real analysis conditions, the shipped ones
# ("Nitrogen BET"), with their four adsorptives, all nitrogen (the analysis
# and Po gas set so, the two backfill gases found by their default gas "N2"
# in the shipped adsorptive file); not the stand-ins' empty sections. The
# shipped parameter files are there.
function(utf16_hex text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
file(READ "${home}/porosa.SMP" sample HEX)
utf16_hex("Nitrogen BET" conditions_hex)
if(NOT sample MATCHES "${conditions_hex}")
  message(FATAL_ERROR "the default sample in ${home} holds no shipped analysis conditions")
endif()
foreach(pair "Nitrogen;5")
  list(GET pair 0 name)
  list(GET pair 1 least)
  utf16_hex("${name}" name_hex)
  string(REGEX MATCHALL "${name_hex}" found "${sample}")
  list(LENGTH found count)
  if(count LESS least)
    message(FATAL_ERROR "the default sample in ${home} names \"${name}\" ${count} times, not ${least}")
  endif()
endforeach()
foreach(file param/N2.FPI param/N2.ADP param/N2-BET.ANC param/Kr.ADP param/Kr-BET.ANC param/Kr-BET.MTH)
  if(NOT EXISTS "${home}/${file}")
    message(FATAL_ERROR "a fresh data root lacks the shipped ${file}")
  endif()
endforeach()
# A second start in the same data root finds the settings file and the
# default sample and starts too.
execute_process(COMMAND ${CMAKE_COMMAND} -E env POROSA_HOME=${home} QT_QPA_PLATFORM=offscreen
                        ${POROSA} --self-test
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "porosa exited with ${rc} on its second start\n${out}\n${err}")
endif()
if(NOT EXISTS "${home}/porosa.SMP")
  message(FATAL_ERROR "the default sample in ${home} is gone after the second start")
endif()
file(REMOVE_RECURSE "${home}")
