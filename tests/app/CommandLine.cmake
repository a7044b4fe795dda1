# The command line as a user meets it: every failure gives its reason on the
# error output and the exit code --help states (0 success, 1 failure, 2 an
# unknown option); a report that cannot be written is a failure, not a signal
# or a success. Each case runs porosa in a fresh folder of its own.
string(RANDOM LENGTH 8 suffix)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp "/tmp")
endif()
set(work "${tmp}/porosa-cli-${suffix}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# run(<name> <expected exit code> <stdout regex> <stderr regex> ENV ... ARGS ...)
function(run name expected outRegex errRegex)
  cmake_parse_arguments(R "" "OUTPUT_FILE;NOT_ERR" "ENV;ARGS" ${ARGN})
  set(redirect OUTPUT_VARIABLE out)
  if(R_OUTPUT_FILE)
    set(redirect OUTPUT_FILE ${R_OUTPUT_FILE})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${R_ENV} ${POROSA} ${R_ARGS}
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc ${redirect} ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc STREQUAL "${expected}")
    message(FATAL_ERROR "${name}: exit code ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "${outRegex}")
    message(FATAL_ERROR "${name}: output does not match '${outRegex}':\n${out}")
  endif()
  if(NOT err MATCHES "${errRegex}")
    message(FATAL_ERROR "${name}: error output does not match '${errRegex}':\n${err}")
  endif()
  if(R_NOT_ERR AND err MATCHES "${R_NOT_ERR}")
    message(FATAL_ERROR "${name}: error output matches '${R_NOT_ERR}':\n${err}")
  endif()
endfunction()

set(home "POROSA_HOME=${work}/root")

run("help" 0 "Exit codes: 0 success; 1 failure.*2 unknown option" "^$" ENV ${home} ARGS --help)
run("unknown option" 2 "^$" "unknown option --frobnicate \\(try --help\\)" ENV ${home} ARGS --frobnicate)
run("self-test" 0 "Self-test passed: the data root ${work}/root is usable and the program log ${work}/root/porosa.LOG"
    "^$" ENV ${home} ARGS --self-test)

# A relative data root is taken against the folder porosa starts in.
run("relative data root" 0 "data root ${work}/rel/data is usable" "^$" ENV POROSA_HOME=rel/data ARGS --self-test)
if(NOT EXISTS "${work}/rel/data/porosa.LOG")
  message(FATAL_ERROR "relative data root: no log in ${work}/rel/data")
endif()

# No home of any kind: refused, with the way out named; nothing is written
# to a shared folder instead.
run("no home" 1 "^$" "no usable data root: .*POROSA_HOME" ENV --unset=HOME --unset=POROSA_HOME --unset=XDG_DATA_HOME
    ARGS --self-test)

# A data root that cannot be a folder: the reason from the system.
file(WRITE "${work}/plain-file" "")
run("root below a file" 1 "^$" "no usable data root: ${work}/plain-file/root: Not a directory"
    ENV POROSA_HOME=${work}/plain-file/root ARGS --self-test)

# Files and steps belong to the main window: with the headless modes they
# are refused as usage errors, as is a step porosa does not know.
run("files with --demo" 2 "^$" "files are opened in the main window" ENV ${home} ARGS --demo sample.SMP)
run("steps with --self-test" 2 "^$" "files are opened in the main window" ENV ${home} ARGS --self-test --steps quit)
run("unknown step" 2 "^$" "unknown step \"jump\" in --steps" ENV ${home} ARGS --steps wait=10,jump)

# A scripted run that quits with a changed sample: nobody is there to answer
# "Save the changes?". quit=discard drops the changes and ends with 0; a
# plain quit drops them too but names the question it answered for the user
# and ends with 1, instead of waiting for ever.
run("quit dropping changes" 0 "" "" ENV ${home} ARGS --steps new,type=1012:scripted,quit=discard)
# The program started: its exit code 1 is not told as a failed start.
run("quit with changes" 1 "" "quit step answered No for the user: Save the changes to"
    NOT_ERR "could not start" ENV ${home} ARGS --steps new,type=1012:scripted,quit)

# Nobody answers a box during a scripted run. A read-only sample named on
# the command line cannot be opened for editing: the two boxes that say so
# are named on the error output, its report still becomes the PDF, and the
# run ends with 1 instead of waiting for ever.
if(SAMPLE)
  file(MAKE_DIRECTORY "${work}/ro")
  file(COPY "${SAMPLE}" DESTINATION "${work}/ro"
       FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  get_filename_component(sampleName "${SAMPLE}" NAME)
  run("read-only sample" 1 "" "could not show this message to anyone: .*read-only"
      ENV POROSA_HOME=${work}/ro-root ARGS "${work}/ro/${sampleName}" --steps report,pdf=${work}/ro/out.pdf,quit)
  if(NOT EXISTS "${work}/ro/out.pdf")
    message(FATAL_ERROR "read-only sample: no PDF of its report")
  endif()
endif()
# A settings file kept aside as damaged at the start: its box is named and
# the run ends.
file(MAKE_DIRECTORY "${work}/damaged-root")
file(WRITE "${work}/damaged-root/porosa.INI" "[public]\nthis line is no entry\n")
run("damaged settings" 1 "" "could not show this message to anyone: The settings file .*was damaged"
    NOT_ERR "could not start" ENV POROSA_HOME=${work}/damaged-root ARGS --steps quit)

# Without options the main window opens; without a display that is refused
# with the way out named.
run("no display" 1 "^$" "no display to open the main window on.*--demo"
    ENV ${home} --unset=QT_QPA_PLATFORM --unset=DISPLAY --unset=WAYLAND_DISPLAY)

# The report to a full device.
if(EXISTS /dev/full)
  run("help to a full device" 1 "" "could not be written to the standard output: No space left on device"
      ENV ${home} ARGS --help OUTPUT_FILE /dev/full)
  run("report to a full device" 1 "" "could not be written to the standard output: No space left on device"
      ENV ${home} ARGS --demo OUTPUT_FILE /dev/full)
endif()

# The report to a pipe whose reader has gone: the reader ends first (porosa
# starts a second later), so the write meets a closed pipe every time.
find_program(SH sh)
if(SH)
  execute_process(COMMAND ${SH} -c "(sleep 1; \"$0\" --help; echo $? > \"$1/pipe-rc\") | true" ${POROSA} ${work}
                  ERROR_VARIABLE err TIMEOUT 120)
  file(READ "${work}/pipe-rc" pipeRc)
  string(STRIP "${pipeRc}" pipeRc)
  if(NOT pipeRc STREQUAL "1" OR NOT err MATCHES "could not be written to the standard output: Broken pipe")
    message(FATAL_ERROR "closed pipe: exit code ${pipeRc}, expected 1\n${err}")
  endif()
endif()

file(REMOVE_RECURSE "${work}")
