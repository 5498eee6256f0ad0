# Steps of `cmake --install` (and of the package build) that depend on the prefix
# chosen at install time, not at configure time: the installed files name
# absolute paths of the install they belong to.

# The folder that the files of `path`, an absolute path of the installed system,
# are written to: the same, below DESTDIR when a package is staged.
function(q72_staged_path out path)
  set(${out} "$ENV{DESTDIR}${path}" PARENT_SCOPE)
endfunction()

# The system's configuration folder: /etc for the system's own prefix, else the
# prefix's etc/, so that an install for one user never writes to /etc.
function(q72_configuration_folder out)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(${out} /etc PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/etc" PARENT_SCOPE)
  endif()
endfunction()

# Links in the command folder to the command-line programs of the program folder.
function(q72_link_commands program_folder command_folder)
  file(RELATIVE_PATH target_folder "/${command_folder}" "/${program_folder}")
  q72_staged_path(links "${CMAKE_INSTALL_PREFIX}/${command_folder}")
  file(MAKE_DIRECTORY "${links}")
  foreach(command IN LISTS ARGN)
    message(STATUS "Installing: ${links}/${command} -> ${target_folder}/${command}")
    file(CREATE_LINK "${target_folder}/${command}" "${links}/${command}" SYMBOLIC)
  endforeach()
endfunction()

# The installer's machine keys as a read-only registry hive in the program
# folder: the keys of `template` (a q72reg import file naming the install folder
# and the version) imported with the install's own q72reg into a store of their
# own, then made readable by every user.
function(q72_install_machine_hive template program_folder hive_folder q72reg version)
  set(Q72_INSTALL_FOLDER "${CMAKE_INSTALL_PREFIX}/${program_folder}")
  set(Q72_VERSION "${version}")
  q72_staged_path(hive "${Q72_INSTALL_FOLDER}/${hive_folder}")
  # A reinstall starts from the keys of this version alone.
  file(REMOVE_RECURSE "${hive}")
  set(keys "${hive}.reg")
  configure_file("${template}" "${keys}" @ONLY)
  message(STATUS "Installing: ${hive} (machine keys: Path ${Q72_INSTALL_FOLDER})")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "VELMORA_REGISTRY=${hive}" "${q72reg}" import "${keys}"
                  RESULT_VARIABLE status)
  file(REMOVE "${keys}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "q72reg could not write the machine keys into ${hive}")
  endif()
  file(CHMOD_RECURSE "${hive}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
