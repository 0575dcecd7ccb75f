# Makes the Windows release archive: a folder with the plug-ins, INSTALL.txt, the playground page
# and SHA256SUMS.txt, and fomod/ beside it, zipped so that the same files give the same archive.
# Run with cmake -P and: ZIP (archive path), ZIP_PROGRAM, STAGE (scratch dir), INSTALL_TXT,
# PLAYGROUND, PLUGINS and FOMOD (;-lists).
get_filename_component(folder "${ZIP}" NAME)
string(REGEX REPLACE "\\.zip$" "" folder "${folder}")

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/${folder}" "${STAGE}/fomod")
file(COPY ${PLUGINS} "${INSTALL_TXT}" "${PLAYGROUND}" DESTINATION "${STAGE}/${folder}")
file(COPY ${FOMOD} DESTINATION "${STAGE}/fomod")

set(names "")
foreach(path IN LISTS PLUGINS INSTALL_TXT PLAYGROUND)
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
set(fomod_names "")
foreach(path IN LISTS FOMOD)
  get_filename_component(name "${path}" NAME)
  list(APPEND fomod_names "fomod/${name}")
endforeach()
list(SORT fomod_names)
list(APPEND members ${fomod_names})

# zip -X leaves out the extra fields that would carry owners, access and change times; the one
# time kept, and the permissions, are set here, so neither the clock nor the umask shows.
file(REMOVE "${ZIP}")
execute_process(
  COMMAND touch -d "2000-01-01 00:00:00 UTC" ${members}
  COMMAND_ERROR_IS_FATAL ANY
  WORKING_DIRECTORY "${STAGE}")
foreach(member IN LISTS members)
  file(CHMOD "${STAGE}/${member}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC "${ZIP_PROGRAM}" -X -D -q "${ZIP}" ${members}
  WORKING_DIRECTORY "${STAGE}"
  COMMAND_ERROR_IS_FATAL ANY)
