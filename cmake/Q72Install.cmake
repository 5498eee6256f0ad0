# Where an install puts what, in one place. `cmake --install`, the Debian package
# (packaging/) and scripts/run (through install-layout.sh in the build folder)
# all take the layout from here:
#
#   <prefix>/lib/velmora-q72/  every program, the platform and UI libraries, the
#                              settings plug-in and both hook libraries, beside
#                              String.xml, table.xml, skin.xml and skins/: the
#                              programs find their data files and each other in
#                              their own folder. machine/ inside it holds the
#                              installer's machine keys (a read-only registry hive).
#   <prefix>/bin/              links to the command-line programs
#   <prefix>/share/...         the settings application's menu entry and icon, docs
#   <prefix>/lib/systemd/user/ the device host's unit for the graphical session
#   /etc/xdg/autostart/        the device host for desktops without systemd
#                              (<prefix>/etc/xdg/autostart for a prefix other than /usr)
set(Q72_PROGRAM_FOLDER lib/velmora-q72)
set(Q72_COMMAND_FOLDER bin)
# The folder of the machine hive inside the program folder; the platform's
# default registry looks for it there (see platform/CMakeLists.txt).
set(Q72_MACHINE_HIVE_FOLDER machine)
# The programs that are also on the PATH.
set(Q72_COMMANDS q72reg q72ctl q72-sim q72-msg)

# What running the system needs and nothing else (scripts/run builds only this):
# every program and library of the install folder, and its data files.
add_custom_target(q72_runnable)

# q72_install(target ...): lays programs and libraries into the program folder,
# beside each other, and makes them part of q72_runnable.
function(q72_install)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${Q72_PROGRAM_FOLDER} LIBRARY DESTINATION ${Q72_PROGRAM_FOLDER})
  add_dependencies(q72_runnable ${ARGN})
endfunction()

# q72_install_data(FILES file ... | DIRECTORY folder): data files of the program folder.
function(q72_install_data kind)
  install(${kind} ${ARGN} DESTINATION ${Q72_PROGRAM_FOLDER})
endfunction()

configure_file(${CMAKE_CURRENT_LIST_DIR}/install-layout.sh.in ${CMAKE_BINARY_DIR}/install-layout.sh @ONLY)
