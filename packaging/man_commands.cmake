# Writes help2man's include file for a program: a COMMANDS section with the
# --help of every command its own --help lists (for kestrum-cli), and a SEE
# ALSO section naming the other program's page. Each command's help becomes
# roff as help2man makes the program's own: its lines filled to the reader's
# width, each option a tagged paragraph.
#   cmake -DPROGRAM=<program> -DSEE_ALSO=<page> -DOUTPUT=<file.h2m> -P man_commands.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
get_filename_component(name ${PROGRAM} NAME)

# A line of help as roff text: a backslash is \e, a hyphen \-, and a line
# may not begin with a dot or a quote.
function(roff_text line out)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

function(help_lines text out)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The command names: the first word of each line after "Subcommands:".
set(commands "")
set(in_list FALSE)
help_lines("${help}" lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^Subcommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z-]*)( |$)")
    list(APPEND commands ${CMAKE_MATCH_1})
  elseif(in_list AND NOT line STREQUAL "")
    set(in_list FALSE)
  endif()
endforeach()

set(text "")
if(commands)
  string(APPEND text "[COMMANDS]\n")
  foreach(command IN LISTS commands)
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE command_help
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
    endif()
    string(APPEND text ".SS \"${name} ${command}\"\n")
    help_lines("${command_help}" lines)
    set(paragraph FALSE)
    foreach(line IN LISTS lines)
      if(line MATCHES "^Usage: ")
        # Its own paragraph, not run into the description above it.
        roff_text("${line}" line)
        string(APPEND text ".PP\n${line}\n")
        set(paragraph TRUE)
      elseif(line STREQUAL "" OR line MATCHES "^[A-Za-z ]+:$")
        # A blank line or a heading such as "Options:": the next line opens
        # a paragraph of its own.
        set(paragraph TRUE)
      elseif(line MATCHES "^  +(-[^ ]+)( [^ ]+)?  +(.*)$")
        # "  --start YEAR    Calendar year ...": the option in bold, its
        # argument, then its description.
        roff_text("${CMAKE_MATCH_1}" option)
        roff_text("${CMAKE_MATCH_2}" argument)
        roff_text("${CMAKE_MATCH_3}" description)
        string(APPEND text ".TP\n\\fB${option}\\fR${argument}\n${description}\n")
        set(paragraph TRUE)
      else()
        roff_text("${line}" line)
        if(paragraph)
          string(APPEND text ".PP\n")
          set(paragraph FALSE)
        endif()
        string(APPEND text "${line}\n")
      endif()
    endforeach()
  endforeach()
endif()
string(APPEND text "[SEE ALSO]\n.BR ${SEE_ALSO} (1)\n")
file(WRITE ${OUTPUT} "${text}")
