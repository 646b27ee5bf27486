# The Windows programs' resources, written at build time from the same
# files as the layer's C++ tables: each dialog template as DIALOGEX, the
# icon groups as 16-colour images made from the XPM files, the version
# block as VERSIONINFO and the application manifest. res/CMakeLists.txt
# includes this, hands over each dialog it has read (kestrum_rc_add_dialog:
# its values and its controls in kestrum_rc_items) and then has the script
# written (kestrum_rc_write). kestrum::win32_resources links the resources
# into a program.
enable_language(RC)

set(kestrum_rc_dialogs "")
set(kestrum_rc_items "")
macro(kestrum_rc_dialog_line text)
  string(APPEND kestrum_rc_dialogs "${text}\n")
endmacro()
macro(kestrum_rc_line text)
  string(APPEND kestrum_rc "${text}\n")
endmacro()

macro(kestrum_rc_add_dialog)
  # The dialog just read. LANGUAGE takes the primary and the sub-language
  # apart.
  math(EXPR kestrum_rc_primary "${dlg_language} & 0x3FF")
  math(EXPR kestrum_rc_sub "${dlg_language} >> 10")
  kestrum_rc_dialog_line("LANGUAGE ${kestrum_rc_primary}, ${kestrum_rc_sub}")
  kestrum_rc_dialog_line("")

  # The dialog template.
  if(NOT dlg_font MATCHES "^([0-9]+), ([0-9]+), (true|false), ([0-9]+), \"([^\"]*)\"$")
    message(FATAL_ERROR "windows: cannot read the dialog font ${dlg_font}")
  endif()
  set(kestrum_rc_italic 0)
  if(CMAKE_MATCH_3 STREQUAL "true")
    set(kestrum_rc_italic 1)
  endif()
  kestrum_rc_dialog_line("${dlg_id} DIALOGEX ${dlg_rect}")
  kestrum_rc_dialog_line("STYLE ${dlg_style}")
  kestrum_rc_dialog_line("EXSTYLE ${dlg_exstyle}")
  kestrum_rc_dialog_line("CAPTION \"${dlg_caption}\"")
  kestrum_rc_dialog_line("FONT ${CMAKE_MATCH_1}, \"${CMAKE_MATCH_5}\", ${CMAKE_MATCH_2}, ${kestrum_rc_italic}, ${CMAKE_MATCH_4}")
  kestrum_rc_dialog_line("BEGIN")
  foreach(item IN LISTS kestrum_rc_items)
    string(REPLACE "|" ";" fields "${item}|")
    list(GET fields 0 class)
    list(GET fields 1 style)
    list(GET fields 2 id)
    list(GET fields 3 x)
    list(GET fields 4 y)
    list(GET fields 5 cx)
    list(GET fields 6 cy)
    list(GET fields 7 text)
    # The class by its predefined ordinal, as the template names it (a class
    # written as a text would be stored as that text).
    set(ordinal_Button 0x0080)
    set(ordinal_Edit 0x0081)
    set(ordinal_Static 0x0082)
    set(class ${ordinal_${class}})
    kestrum_rc_dialog_line("  CONTROL \"${text}\", ${id}, ${class}, ${style}, ${x}, ${y}, ${cx}, ${cy}")
  endforeach()
  kestrum_rc_dialog_line("END")
  kestrum_rc_dialog_line("")
  set(kestrum_rc_items "")
endmacro()

# Bytes of raw resource data, written as 16-bit words.
set(kestrum_rc_bytes "")
macro(kestrum_rc_put_u8 value)
  math(EXPR _b "(${value}) & 0xFF")
  list(APPEND kestrum_rc_bytes ${_b})
endmacro()
macro(kestrum_rc_put_u16 value)
  math(EXPR _lo "(${value}) & 0xFF")
  math(EXPR _hi "((${value}) >> 8) & 0xFF")
  list(APPEND kestrum_rc_bytes ${_lo} ${_hi})
endmacro()
macro(kestrum_rc_put_u32 value)
  math(EXPR _v "${value}")
  kestrum_rc_put_u16("${_v} & 0xFFFF")
  kestrum_rc_put_u16("(${_v} >> 16) & 0xFFFF")
endmacro()
# Writes the collected bytes as a resource of the given type and clears them.
function(kestrum_rc_raw_resource id type bytes_var out_var)
  set(bytes ${${bytes_var}})
  list(LENGTH bytes count)
  math(EXPR odd "${count} % 2")
  if(odd)
    list(APPEND bytes 0)
    math(EXPR count "${count} + 1")
  endif()
  set(text "${id} ${type}\nBEGIN\n")
  set(line "")
  set(i 0)
  while(i LESS count)
    list(GET bytes ${i} lo)
    math(EXPR j "${i} + 1")
    list(GET bytes ${j} hi)
    math(EXPR word "${lo} + 256 * ${hi}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR i "${i} + 2")
    if(i LESS count)
      string(APPEND line "${word}, ")
    else()
      string(APPEND line "${word}")
    endif()
    string(LENGTH "${line}" length)
    if(length GREATER 90)
      string(APPEND text "  ${line}\n")
      set(line "")
    endif()
  endwhile()
  if(NOT line STREQUAL "")
    string(APPEND text "  ${line}\n")
  endif()
  string(APPEND text "END\n\n")
  set(${out_var} "${${out_var}}${text}" PARENT_SCOPE)
endfunction()

# The little-endian number of count bytes at byte offset of a hex string.
function(kestrum_rc_hex_number out_var hex offset count)
  math(EXPR start "2 * (${offset})")
  set(value 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${start} + 2 * ${i}")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "(${value} << 8) | 0x${byte}")
  endforeach()
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()

# Writes bytes given as a hex string as a resource of the given type, as
# 16-bit words, in one pass over the string (an image is thousands of them).
function(kestrum_rc_hex_resource id type hex out_var)
  string(LENGTH "${hex}" length)
  math(EXPR odd "${length} % 4")
  if(odd)
    string(APPEND hex "00")
  endif()
  string(REGEX REPLACE "(..)(..)" "0x\\2\\1, " words "${hex}")
  # Twelve words to a line (CMake's expressions have no counted repeats).
  string(REPEAT "0x...., " 12 line)
  string(REGEX REPLACE "(${line})" "\\1\n  " words "${words}")
  string(REGEX REPLACE "[, \n]+$" "" words "${words}")
  set(${out_var} "${${out_var}}${id} ${type}\nBEGIN\n  ${words}\nEND\n\n" PARENT_SCOPE)
endfunction()

# Appends the version block (VERSIONINFO) to the script in rc_var, with
# overrides, "key = value" lines, in place of the version block's own. Keys
# ending in Text are the string table's texts of the numeric versions; the
# other numeric keys are the fixed part.
function(kestrum_rc_version_block rc_var overrides)
  set(rc "${${rc_var}}")
  foreach(line IN LISTS overrides)
    string(REGEX MATCH "^([A-Za-z]+) =[ ]?(.*)$" _ "${line}")
    set(override_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endforeach()
  set(kestrum_rc_strings "")
  foreach(line IN LISTS kestrum_version_lines)
    string(REGEX MATCH "^([A-Za-z]+) =[ ]?(.*)$" _ "${line}")
    set(key ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    if(DEFINED override_${key})
      set(value "${override_${key}}")
    endif()
    if(key MATCHES "^(FileVersion|ProductVersion)$")
      string(REPLACE "." "," kestrum_rc_${key} "${value}")
    elseif(key MATCHES "^(FileFlagsMask|FileFlags|FileOS|FileType|FileSubtype|Language|CodePage)$")
      set(kestrum_rc_${key} "${value}")
    else()
      string(REGEX REPLACE "Text$" "" key "${key}")
      string(REPLACE "\"" "\"\"" value "${value}")
      string(APPEND kestrum_rc_strings "      VALUE \"${key}\", \"${value}\"\n")
    endif()
  endforeach()
  math(EXPR kestrum_rc_block "(${kestrum_rc_Language} << 16) | ${kestrum_rc_CodePage}"
       OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" kestrum_rc_block "${kestrum_rc_block}")
  string(LENGTH "${kestrum_rc_block}" kestrum_rc_block_length)
  while(kestrum_rc_block_length LESS 8)
    set(kestrum_rc_block "0${kestrum_rc_block}")
    string(LENGTH "${kestrum_rc_block}" kestrum_rc_block_length)
  endwhile()
  string(TOLOWER "${kestrum_rc_block}" kestrum_rc_block)
  string(APPEND rc
         "1 VERSIONINFO\n"
         "FILEVERSION ${kestrum_rc_FileVersion}\n"
         "PRODUCTVERSION ${kestrum_rc_ProductVersion}\n"
         "FILEFLAGSMASK ${kestrum_rc_FileFlagsMask}\n"
         "FILEFLAGS ${kestrum_rc_FileFlags}\n"
         "FILEOS ${kestrum_rc_FileOS}\n"
         "FILETYPE ${kestrum_rc_FileType}\n"
         "FILESUBTYPE ${kestrum_rc_FileSubtype}\n"
         "BEGIN\n"
         "  BLOCK \"StringFileInfo\"\n"
         "  BEGIN\n"
         "    BLOCK \"${kestrum_rc_block}\"\n"
         "    BEGIN\n"
         "${kestrum_rc_strings}"
         "    END\n"
         "  END\n"
         "  BLOCK \"VarFileInfo\"\n"
         "  BEGIN\n"
         "    VALUE \"Translation\", ${kestrum_rc_Language}, ${kestrum_rc_CodePage}\n"
         "  END\n"
         "END\n\n")

  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

# Appends the program's manifest (resource type 24, ID 1: the process's own),
# written from windows.manifest.in with its name and dependencies.
function(kestrum_rc_manifest rc_var name dependencies)
  set(KESTRUM_MANIFEST_NAME ${name})
  foreach(line IN LISTS kestrum_version_lines)
    if(line MATCHES "^FileVersion = (.*)$")
      set(KESTRUM_MANIFEST_VERSION ${CMAKE_MATCH_1})
    elseif(line MATCHES "^ProductName = (.*)$")
      set(KESTRUM_MANIFEST_DESCRIPTION ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(KESTRUM_MANIFEST_DEPENDENCIES "${dependencies}")
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.manifest)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows.manifest.in ${manifest} @ONLY)
  set(${rc_var} "${${rc_var}}1 24 \"${manifest}\"\n" PARENT_SCOPE)
endfunction()

# The common controls of version 6, on which the window's program depends.
set(kestrum_rc_common_controls [=[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]=])

# Writes the resource script of every dialog handed over, the icon groups,
# the version block and the manifest.
function(kestrum_rc_write)
  set(kestrum_rc_version_language 0x0409)
  foreach(line IN LISTS kestrum_version_lines)
    if(line MATCHES "^Language = (0x[0-9A-Fa-f]+)")
      set(kestrum_rc_version_language ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(kestrum_rc "${kestrum_rc_dialogs}")
  math(EXPR kestrum_rc_primary "${kestrum_rc_version_language} & 0x3FF")
  math(EXPR kestrum_rc_sub "${kestrum_rc_version_language} >> 10")
  kestrum_rc_line("LANGUAGE ${kestrum_rc_primary}, ${kestrum_rc_sub}")
  kestrum_rc_line("")

  # The icon groups: each XPM becomes one 4-bit image (a BITMAPINFOHEADER, a
  # 16-colour palette, the pixels bottom up and the transparency mask),
  # written as raw resource data, 16-bit words.
  set(kestrum_rc_icon_id 1)
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/icons.txt kestrum_rc_icon_lines)
  foreach(line IN LISTS kestrum_rc_icon_lines)
    if(line MATCHES "^full-colour[ \t]+([A-Z_0-9]+)[ \t]+([A-Za-z0-9_.-]+\\.ico)[ \t]*$")
      set(kestrum_rc_full_colour_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_MATCH_2})
    endif()
  endforeach()
  foreach(line IN LISTS kestrum_rc_icon_lines)
    if(line MATCHES "^[ \t]*(#.*)?$" OR line MATCHES "^full-colour[ \t]")
      continue()
    endif()
    string(REGEX MATCH "^([A-Z_0-9]+)[ \t]+([0-9]+)(([ \t]+[A-Za-z0-9_.-]+\\.xpm)+)[ \t]*$" _ "${line}")
    set(group_id ${CMAKE_MATCH_2})
    string(STRIP "${CMAKE_MATCH_3}" xpms)
    string(REGEX REPLACE "[ \t]+" ";" xpms "${xpms}")
    set(directory "")  # the group's entries, bytes
    list(LENGTH xpms image_count)
    foreach(xpm IN LISTS xpms)
      file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${xpm} rows REGEX "^\"")
      list(POP_FRONT rows header)
      string(REGEX MATCH "^\"([0-9]+) ([0-9]+) ([0-9]+) 1\"" _ "${header}")
      set(width ${CMAKE_MATCH_1})
      set(height ${CMAKE_MATCH_2})
      set(colour_count ${CMAKE_MATCH_3})
      # The palette: the XPM's colours in their order; None is transparent.
      set(palette "")
      set(transparent "")
      set(index 0)
      foreach(n RANGE 1 ${colour_count})
        list(POP_FRONT rows colour)
        string(SUBSTRING "${colour}" 1 1 key)
        if(colour MATCHES "c None\"")
          set(transparent "${key}")
        elseif(colour MATCHES "c #([0-9A-Fa-f][0-9A-Fa-f])([0-9A-Fa-f][0-9A-Fa-f])([0-9A-Fa-f][0-9A-Fa-f])\"")
          set(index_of_${key} ${index})
          list(APPEND palette ${CMAKE_MATCH_3} ${CMAKE_MATCH_2} ${CMAKE_MATCH_1})  # blue, green, red
          math(EXPR index "${index} + 1")
        else()
          message(FATAL_ERROR "res/${xpm}: cannot read the colour ${colour}")
        endif()
      endforeach()
      if(index GREATER 16)
        message(FATAL_ERROR "res/${xpm}: more than 16 colours")
      endif()
      # Rows are padded to 32 bits: 4-bit pixels, then the 1-bit mask.
      math(EXPR pixel_row "((${width} * 4 + 31) / 32) * 4")
      math(EXPR mask_row "((${width} + 31) / 32) * 4")
      math(EXPR image_size "40 + 64 + (${pixel_row} + ${mask_row}) * ${height}")
      set(kestrum_rc_bytes "")
      kestrum_rc_put_u32(40)
      kestrum_rc_put_u32(${width})
      kestrum_rc_put_u32("2 * ${height}")  # pixels and mask
      kestrum_rc_put_u16(1)
      kestrum_rc_put_u16(4)
      kestrum_rc_put_u32(0)
      kestrum_rc_put_u32("(${pixel_row} + ${mask_row}) * ${height}")
      foreach(n RANGE 1 4)
        kestrum_rc_put_u32(0)
      endforeach()
      foreach(n RANGE 0 15)
        math(EXPR at "${n} * 3")
        list(LENGTH palette palette_length)
        if(at LESS palette_length)
          foreach(k 0 1 2)
            math(EXPR at_k "${at} + ${k}")
            list(GET palette ${at_k} hex)
            math(EXPR value "0x${hex}")
            kestrum_rc_put_u8(${value})
          endforeach()
        else()
          kestrum_rc_put_u8(0)
          kestrum_rc_put_u8(0)
          kestrum_rc_put_u8(0)
        endif()
        kestrum_rc_put_u8(0)
      endforeach()
      list(REVERSE rows)
      set(mask_bytes "")
      foreach(row IN LISTS rows)
        string(REGEX REPLACE "^\"(.*)\",?$" "\\1" row "${row}")
        string(LENGTH "${row}" row_length)
        if(NOT row_length EQUAL width)
          message(FATAL_ERROR "res/${xpm}: a row of ${row_length} pixels, not ${width}")
        endif()
        set(written 0)
        set(mask 0)
        set(mask_bits 0)
        set(mask_written 0)
        math(EXPR last "${width} - 1")
        foreach(x RANGE 0 ${last} 2)
          set(pair "")
          foreach(dx 0 1)
            math(EXPR px "${x} + ${dx}")
            set(value 0)
            set(bit 0)
            if(px LESS width)
              string(SUBSTRING "${row}" ${px} 1 key)
              if(key STREQUAL transparent)
                set(bit 1)
              elseif(DEFINED index_of_${key})
                set(value ${index_of_${key}})
              else()
                message(FATAL_ERROR "res/${xpm}: the pixel '${key}' has no colour")
              endif()
            endif()
            list(APPEND pair ${value})
            math(EXPR mask "(${mask} << 1) | ${bit}")
            math(EXPR mask_bits "${mask_bits} + 1")
            if(mask_bits EQUAL 8)
              list(APPEND mask_bytes ${mask})
              set(mask 0)
              set(mask_bits 0)
              math(EXPR mask_written "${mask_written} + 1")
            endif()
          endforeach()
          list(GET pair 0 high)
          list(GET pair 1 low)
          kestrum_rc_put_u8("(${high} << 4) | ${low}")
          math(EXPR written "${written} + 1")
        endforeach()
        while(written LESS pixel_row)
          kestrum_rc_put_u8(0)
          math(EXPR written "${written} + 1")
        endwhile()
        if(mask_bits GREATER 0)
          math(EXPR mask "${mask} << (8 - ${mask_bits})")
          list(APPEND mask_bytes ${mask})
          math(EXPR mask_written "${mask_written} + 1")
        endif()
        while(mask_written LESS mask_row)
          list(APPEND mask_bytes 0)
          math(EXPR mask_written "${mask_written} + 1")
        endwhile()
      endforeach()
      list(APPEND kestrum_rc_bytes ${mask_bytes})
      kestrum_rc_raw_resource(${kestrum_rc_icon_id} 3 kestrum_rc_bytes kestrum_rc)  # RT_ICON
      # The group's entry: size, 16 colours, 1 plane, 4 bits, bytes, image ID.
      set(kestrum_rc_bytes ${directory})
      kestrum_rc_put_u8("${width} & 0xFF")
      kestrum_rc_put_u8("${height} & 0xFF")
      kestrum_rc_put_u8(16)
      kestrum_rc_put_u8(0)
      kestrum_rc_put_u16(1)
      kestrum_rc_put_u16(4)
      kestrum_rc_put_u32(${image_size})
      kestrum_rc_put_u16(${kestrum_rc_icon_id})
      set(directory ${kestrum_rc_bytes})
      math(EXPR kestrum_rc_icon_id "${kestrum_rc_icon_id} + 1")
    endforeach()
    # The group's full-colour images, as the .ico file holds them: each
    # image's bytes become an RT_ICON as they are, its entry the group's.
    string(REGEX MATCH "^[A-Z_0-9]+" group_name "${line}")
    if(DEFINED kestrum_rc_full_colour_${group_name})
      set(ico ${CMAKE_CURRENT_SOURCE_DIR}/${kestrum_rc_full_colour_${group_name}})
      file(READ ${ico} ico_hex HEX)
      kestrum_rc_hex_number(ico_count "${ico_hex}" 4 2)
      foreach(n RANGE 1 ${ico_count})
        math(EXPR entry "6 + 16 * (${n} - 1)")
        kestrum_rc_hex_number(width "${ico_hex}" ${entry} 1)
        kestrum_rc_hex_number(height "${ico_hex}" "${entry} + 1" 1)
        kestrum_rc_hex_number(planes "${ico_hex}" "${entry} + 4" 2)
        kestrum_rc_hex_number(bits "${ico_hex}" "${entry} + 6" 2)
        kestrum_rc_hex_number(size "${ico_hex}" "${entry} + 8" 4)
        kestrum_rc_hex_number(offset "${ico_hex}" "${entry} + 12" 4)
        math(EXPR hex_offset "2 * ${offset}")
        math(EXPR hex_size "2 * ${size}")
        string(SUBSTRING "${ico_hex}" ${hex_offset} ${hex_size} image_hex)
        kestrum_rc_hex_resource(${kestrum_rc_icon_id} 3 "${image_hex}" kestrum_rc)  # RT_ICON
        set(kestrum_rc_bytes ${directory})
        kestrum_rc_put_u8(${width})  # 0 for 256
        kestrum_rc_put_u8(${height})
        kestrum_rc_put_u8(0)  # more than 256 colours
        kestrum_rc_put_u8(0)
        kestrum_rc_put_u16(${planes})
        kestrum_rc_put_u16(${bits})
        kestrum_rc_put_u32(${size})
        kestrum_rc_put_u16(${kestrum_rc_icon_id})
        set(directory ${kestrum_rc_bytes})
        math(EXPR kestrum_rc_icon_id "${kestrum_rc_icon_id} + 1")
        math(EXPR image_count "${image_count} + 1")
      endforeach()
    endif()
    set(kestrum_rc_bytes "")
    kestrum_rc_put_u16(0)
    kestrum_rc_put_u16(1)  # icons
    kestrum_rc_put_u16(${image_count})
    list(APPEND kestrum_rc_bytes ${directory})
    kestrum_rc_raw_resource(${group_id} 14 kestrum_rc_bytes kestrum_rc)  # RT_GROUP_ICON
  endforeach()

  kestrum_rc_version_block(kestrum_rc "")
  set(kestrum_rc_without_manifest "${kestrum_rc}")
  kestrum_rc_manifest(kestrum_rc kestrum "${kestrum_rc_common_controls}")

  # The templates' texts are UTF-8 ("…"), which windres would read in its
  # default code page.
  set(kestrum_rc_code_page "#pragma code_page(65001)\n")
  set(kestrum_rc_file ${CMAKE_CURRENT_BINARY_DIR}/generated/kestrum.rc)
  file(CONFIGURE OUTPUT ${kestrum_rc_file}
       CONTENT "// Generated from the files in res/; edit those, not this one.\n${kestrum_rc_code_page}${kestrum_rc}" @ONLY)
  add_library(kestrum_win32_resources OBJECT ${kestrum_rc_file})
  add_library(kestrum::win32_resources ALIAS kestrum_win32_resources)

  # The same without the manifest, for a test of the host in the system's
  # default code page (1252 on a Western system) instead of UTF-8.
  set(kestrum_rc_without_manifest_file ${CMAKE_CURRENT_BINARY_DIR}/generated/kestrum-without-manifest.rc)
  file(CONFIGURE OUTPUT ${kestrum_rc_without_manifest_file}
       CONTENT "// Generated from the files in res/; edit those, not this one.\n${kestrum_rc_code_page}${kestrum_rc_without_manifest}" @ONLY)
  add_library(kestrum_win32_resources_without_manifest OBJECT ${kestrum_rc_without_manifest_file})
  add_library(kestrum::win32_resources_without_manifest ALIAS kestrum_win32_resources_without_manifest)

  # kestrum-cli.exe: its own version block and manifest, nothing else.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/version_block_cli.txt kestrum_rc_cli_lines
       REGEX "^[A-Za-z]+ =")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS version_block_cli.txt)
  set(kestrum_rc_cli "")
  kestrum_rc_version_block(kestrum_rc_cli "${kestrum_rc_cli_lines}")
  kestrum_rc_manifest(kestrum_rc_cli kestrum-cli "")
  set(kestrum_rc_cli_file ${CMAKE_CURRENT_BINARY_DIR}/generated/kestrum-cli.rc)
  file(CONFIGURE OUTPUT ${kestrum_rc_cli_file}
       CONTENT "// Generated from the files in res/; edit those, not this one.\n${kestrum_rc_cli}" @ONLY)
  add_library(kestrum_win32_cli_resources OBJECT ${kestrum_rc_cli_file})
  add_library(kestrum::win32_cli_resources ALIAS kestrum_win32_cli_resources)
endfunction()
