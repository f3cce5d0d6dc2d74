# Makes an installed man page from its source in docs/man: the .TH line's "Tolv" gets the
# version of the build, and with PROGRAM (tolv) the lines between the markers ".\" formats-begin"
# and ".\" formats-end" become the formats of that program's build, as `PROGRAM --list-formats`
# prints them (the command's one table of formats). The sources carry no placeholders, so they
# read as pages of their own: `man docs/man/tolv.1`.
#   cmake -DSOURCE=page.1 -DOUTPUT=out/page.1 -DVERSION=4.3 [-DPROGRAM=bin/tolv] -P render_man_page.cmake
cmake_policy(SET CMP0007 NEW) # a format without extensions has an empty field
file(READ "${SOURCE}" page)
string(REGEX REPLACE "(\\.TH [^\n]* )\"Tolv\"" "\\1\"Tolv ${VERSION}\"" page "${page}")

if(PROGRAM)
  execute_process(COMMAND "${PROGRAM}" --list-formats OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --list-formats failed: ${status}")
  endif()
  # One roff paragraph a format: the name in bold, then its extensions and summary.
  set(rows "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 extensions)
    list(GET fields 2 summary)
    list(LENGTH fields count)
    string(REPLACE "-" "\\-" summary "${summary}")
    set(text "${summary}")
    if(NOT extensions STREQUAL "")
      set(text "${text}; the extension of \\fB\\-o\\fR: \\fB${extensions}\\fR")
    endif()
    if(count GREATER 3)
      set(text "${text}; not in this build")
    endif()
    string(APPEND rows ".TP\n.B ${name}\n${text}\n")
  endforeach()
  # Cut and joined by position: a regular expression's replacement would read the rows'
  # backslashes as its own escapes.
  string(FIND "${page}" ".\\\" formats-begin\n" begin)
  string(FIND "${page}" ".\\\" formats-end\n" end)
  if(begin LESS 0 OR end LESS begin)
    message(FATAL_ERROR "${SOURCE} has no formats-begin and formats-end markers")
  endif()
  string(LENGTH ".\\\" formats-end\n" marker_length)
  math(EXPR after "${end} + ${marker_length}")
  string(SUBSTRING "${page}" 0 ${begin} head)
  string(SUBSTRING "${page}" ${after} -1 tail)
  set(page "${head}${rows}${tail}")
endif()

file(WRITE "${OUTPUT}.new" "${page}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
