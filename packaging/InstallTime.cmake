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
