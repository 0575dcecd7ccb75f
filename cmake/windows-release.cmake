# Makes the Windows release archive: a folder with the plug-ins, INSTALL.txt and SHA256SUMS.txt,
# zipped so that the same files give the same archive.
# Run with cmake -P and: ZIP (archive path), STAGE (scratch dir), INSTALL_TXT, PLUGINS (;-list).
get_filename_component(folder "${ZIP}" NAME)
string(REGEX REPLACE "\\.zip$" "" folder "${folder}")

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/${folder}")
file(COPY ${PLUGINS} "${INSTALL_TXT}" DESTINATION "${STAGE}/${folder}")

set(names "")
foreach(path IN LISTS PLUGINS INSTALL_TXT)
  get_filename_component(name "${path}" NAME)
  list(APPEND names "${name}")
endforeach()
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
  file(SHA256 "${STAGE}/${folder}/${name}" sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE "${STAGE}/${folder}/SHA256SUMS.txt" "${sums}")

set(members "")
foreach(name IN LISTS names ITEMS SHA256SUMS.txt)
  list(APPEND members "${folder}/${name}")
endforeach()
# zip -X leaves out the extra fields that would carry access and change times; the one time
# kept is set here.
file(REMOVE "${ZIP}")
execute_process(
  COMMAND touch -d "2000-01-01 00:00:00 UTC" ${members}
  COMMAND_ERROR_IS_FATAL ANY
  WORKING_DIRECTORY "${STAGE}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC zip -X -D -q "${ZIP}" ${members}
  WORKING_DIRECTORY "${STAGE}"
  COMMAND_ERROR_IS_FATAL ANY)
