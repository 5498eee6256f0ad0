# The steps of `cmake --install` (and of the package build) that depend on the
# prefix chosen at install time, not at configure time: the files they write
# name absolute paths of the install they belong to. Run by the install script
# with Q72_PACKAGING (this folder), Q72_PROGRAM_FOLDER, Q72_COMMAND_FOLDER,
# Q72_COMMANDS, Q72_MACHINE_HIVE_FOLDER, Q72_REG (the built q72reg) and
# Q72_VERSION set.

set(Q72_INSTALL_FOLDER "${CMAKE_INSTALL_PREFIX}/${Q72_PROGRAM_FOLDER}")

# Where the files of `path`, an absolute path of the installed system, are
# written: the same, below DESTDIR when a package is staged.
function(q72_staged_path out path)
  set(${out} "$ENV{DESTDIR}${path}" PARENT_SCOPE)
endfunction()

# The template `name`.in of this folder, with the install folder filled in,
# into `folder` (an absolute path of the installed system).
function(q72_install_configured name folder)
  q72_staged_path(staged "${folder}")
  message(STATUS "Installing: ${staged}/${name}")
  configure_file("${Q72_PACKAGING}/${name}.in" "${staged}/${name}" @ONLY)
endfunction()

function(q72_install_link target link)
  q72_staged_path(staged "${link}")
  get_filename_component(folder "${staged}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  message(STATUS "Installing: ${staged} -> ${target}")
  file(CREATE_LINK "${target}" "${staged}" SYMBOLIC)
endfunction()

# The installer's machine keys as a read-only registry hive in the program
# folder: the keys of machine.reg.in imported with the build's q72reg into a
# store of their own, then made readable by every user.
function(q72_install_machine_hive)
  q72_staged_path(hive "${Q72_INSTALL_FOLDER}/${Q72_MACHINE_HIVE_FOLDER}")
  # A reinstall starts from the keys of this version alone.
  file(REMOVE_RECURSE "${hive}")
  set(keys "${hive}.reg")
  configure_file("${Q72_PACKAGING}/machine.reg.in" "${keys}" @ONLY)
  message(STATUS "Installing: ${hive} (machine keys, Path ${Q72_INSTALL_FOLDER})")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "VELMORA_REGISTRY=${hive}" "${Q72_REG}" import "${keys}"
                  RESULT_VARIABLE status)
  file(REMOVE "${keys}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "q72reg could not write the machine keys into ${hive}")
  endif()
  file(CHMOD_RECURSE "${hive}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# The command-line programs on the PATH.
file(RELATIVE_PATH commands_to_programs "/${Q72_COMMAND_FOLDER}" "/${Q72_PROGRAM_FOLDER}")
foreach(command IN LISTS Q72_COMMANDS)
  q72_install_link("${commands_to_programs}/${command}" "${CMAKE_INSTALL_PREFIX}/${Q72_COMMAND_FOLDER}/${command}")
endforeach()

q72_install_machine_hive()

# The device host starts with every user's graphical session: its unit is
# enabled by the package itself, for all users (each can still mask it).
set(units "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
q72_install_configured(velmora-q72-hid.service "${units}")
q72_install_link(../velmora-q72-hid.service "${units}/graphical-session.target.wants/velmora-q72-hid.service")

# Desktops without systemd start it from the autostart entry; systemd's
# generator skips that entry (X-systemd-skip), so the unit alone starts it there.
# The autostart folder is the system's own only for the system's prefix, so an
# install for one user never writes to /etc.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(configuration /etc)
else()
  set(configuration "${CMAKE_INSTALL_PREFIX}/etc")
endif()
q72_install_configured(velmora-q72-hid.desktop "${configuration}/xdg/autostart")

q72_install_configured(velmora-q72-settings.desktop "${CMAKE_INSTALL_PREFIX}/share/applications")
