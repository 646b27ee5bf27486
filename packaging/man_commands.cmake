# Writes help2man's include file for a program: a COMMANDS section with the
# --help of every command its own --help lists, as preformatted text (for
# kestrum-cli), and a SEE ALSO section naming the other program's page.
#   cmake -DPROGRAM=<program> -DSEE_ALSO=<page> -DOUTPUT=<file.h2m> -P man_commands.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
get_filename_component(name ${PROGRAM} NAME)

# The command names: the first word of each line after "Subcommands:".
set(commands "")
set(in_list FALSE)
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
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
    # roff: a backslash is \e, a line may not begin with a dot or a quote.
    string(REPLACE "\\" "\\e" command_help "${command_help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" command_help "${command_help}")
    string(APPEND text ".SS \"${name} ${command}\"\n.nf\n${command_help}.fi\n")
  endforeach()
endif()
string(APPEND text "[SEE ALSO]\n.BR ${SEE_ALSO} (1)\n")
file(WRITE ${OUTPUT} "${text}")
