# The Windows programs as a user gets them (tools/dev windows-package):
# kestrum-<version>-setup.exe, made by NSIS from kestrum.nsi, and
# kestrum-<version>-windows-x64.zip, one folder of the two programs, the
# licence, a short README.txt and the licences of the code of others. The
# texts get Windows' line ends.
find_program(KESTRUM_MAKENSIS makensis)
find_program(KESTRUM_ZIP zip)

file(STRINGS ${PROJECT_SOURCE_DIR}/res/version_block.txt kestrum_product_version
     REGEX "^ProductVersion =")
string(REGEX REPLACE "^ProductVersion =[ ]*" "" KESTRUM_PACKAGE_VERSION "${kestrum_product_version}")
set(kestrum_package_name kestrum-${KESTRUM_PACKAGE_VERSION})
set(kestrum_package_publisher "The kestrum authors")

# The texts, with CRLF line ends, in a folder of their own.
set(kestrum_package_texts ${CMAKE_CURRENT_BINARY_DIR}/windows-texts)
function(kestrum_package_text source name)
  file(READ ${source} text)
  foreach(extra IN LISTS ARGN)
    file(READ ${extra} more)
    string(APPEND text "${more}")
  endforeach()
  string(REPLACE "@VERSION@" "${KESTRUM_PACKAGE_VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${kestrum_package_texts}/${name} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source} ${ARGN})
endfunction()
kestrum_package_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
kestrum_package_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt README.txt)
# Highway's licence text is Debian's copy of the Apache License 2.0.
kestrum_package_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/THIRD-PARTY.txt THIRD-PARTY.txt
                     /usr/share/common-licenses/Apache-2.0)

set(kestrum_setup ${CMAKE_BINARY_DIR}/${kestrum_package_name}-setup.exe)
set(kestrum_zip ${CMAKE_BINARY_DIR}/${kestrum_package_name}-windows-x64.zip)
set(kestrum_package_files ${CMAKE_CURRENT_BINARY_DIR}/windows-files)
set(kestrum_zip_folder ${CMAKE_CURRENT_BINARY_DIR}/windows-zip/${kestrum_package_name})
set(kestrum_texts LICENSE.txt README.txt THIRD-PARTY.txt)
list(TRANSFORM kestrum_texts PREPEND ${kestrum_package_texts}/ OUTPUT_VARIABLE kestrum_text_paths)

if(KESTRUM_MAKENSIS AND KESTRUM_ZIP)
  add_custom_command(
    OUTPUT ${kestrum_setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${kestrum_package_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kestrum_package_files}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrum> $<TARGET_FILE:kestrum-cli>
            ${kestrum_text_paths} ${kestrum_package_files}
    COMMAND ${KESTRUM_MAKENSIS} -V2 -NOCD -DVERSION=${KESTRUM_PACKAGE_VERSION}
            "-DPUBLISHER=${kestrum_package_publisher}" -DFILES=${kestrum_package_files}
            -DICON=${PROJECT_SOURCE_DIR}/res/kestrum.ico -DOUTFILE=${kestrum_setup}
            "-DRUNNING_MUTEX=${KESTRUM_RUNNING_MUTEX}"
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/kestrum.nsi
    DEPENDS kestrum kestrum-cli ${kestrum_text_paths} ${CMAKE_CURRENT_SOURCE_DIR}/windows/kestrum.nsi
            ${PROJECT_SOURCE_DIR}/res/kestrum.ico
    COMMENT "Windows setup ${kestrum_setup}"
    VERBATIM)
  # The zip's entries carry one fixed time, so that the same programs give
  # the same zip.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/windows-zip)
  add_custom_command(
    OUTPUT ${kestrum_zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${kestrum_zip_folder} ${kestrum_zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kestrum_zip_folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrum> $<TARGET_FILE:kestrum-cli>
            ${kestrum_text_paths} ${kestrum_zip_folder}
    COMMAND touch -d 2026-01-01T00:00:00Z ${kestrum_zip_folder} ${kestrum_zip_folder}/kestrum.exe
            ${kestrum_zip_folder}/kestrum-cli.exe ${kestrum_zip_folder}/LICENSE.txt
            ${kestrum_zip_folder}/README.txt ${kestrum_zip_folder}/THIRD-PARTY.txt
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${KESTRUM_ZIP} -X -q -r -9 ${kestrum_zip} ${kestrum_package_name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/windows-zip
    DEPENDS kestrum kestrum-cli ${kestrum_text_paths}
    COMMENT "Windows zip ${kestrum_zip}"
    VERBATIM)
  add_custom_target(windows-package DEPENDS ${kestrum_setup} ${kestrum_zip})
  # For the setup's test (tests/windows).
  set_property(GLOBAL PROPERTY kestrum_windows_package
               ${KESTRUM_PACKAGE_VERSION} ${kestrum_setup} ${kestrum_zip})
else()
  add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} -E echo "windows-package: makensis and zip are needed (tools/dev installs them)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
