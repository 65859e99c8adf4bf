# make package-windows: the zip a sysop on Windows unpacks, run as
#   cmake -DSOURCE=<tree> -DPROGRAM=<vexo.exe> -DSTRIP=<strip> -DNAME=<name>
#         -P package-windows.cmake
# in the build tree. It holds vexo.exe (stripped), the README, the manual
# page as text, and the board's side for DOSBox-X on Windows; text files
# with CR LF line ends, as Notepad and the board's DOS programs read them.
set(stage ${NAME})
file(REMOVE_RECURSE ${stage} ${NAME}.zip)
file(MAKE_DIRECTORY ${stage})
execute_process(COMMAND ${STRIP} -o ${stage}/vexo.exe ${PROGRAM}
                COMMAND_ERROR_IS_FATAL ANY)

function(copy_as_dos_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

copy_as_dos_text(${SOURCE}/README.md ${stage}/README.md)
copy_as_dos_text(${SOURCE}/doc/copyright ${stage}/COPYRIGHT.txt)
# The manual page as the terminal shows it, without its overstrikes.
execute_process(COMMAND groff -man -Tascii -P-cbou ${SOURCE}/doc/vexo.1
                OUTPUT_FILE ${stage}/vexo.txt.lf COMMAND_ERROR_IS_FATAL ANY)
copy_as_dos_text(${stage}/vexo.txt.lf ${stage}/vexo.txt)
file(REMOVE ${stage}/vexo.txt.lf)
file(GLOB contrib ${SOURCE}/contrib/dosbox-x-windows/*)
foreach(file ${contrib})
  get_filename_component(name ${file} NAME)
  file(MAKE_DIRECTORY ${stage}/contrib)
  copy_as_dos_text(${file} ${stage}/contrib/${name})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${NAME}.zip --format=zip ${stage}
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "package ${NAME}.zip")
