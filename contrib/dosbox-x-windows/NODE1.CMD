@echo off
rem NODE1.CMD: starts node 1 of the board in DOSBox-X on Windows with the
rem drive variable vexo.exe needs, or checks node 1 with that variable:
rem     NODE1              starts DOSBox-X, which runs the board's node 1
rem     NODE1 /CHECK       vexo /CHECK for node 1, as a run would find it
rem vexo.exe is a Windows program and sees none of DOSBox-X's drives: it
rem finds the board's C: in the folder named by VEXO_DRIVE_C, the folder
rem that the MOUNT C line of dosbox-x.conf names. Without the variable, C:
rem is this machine's own drive C:. DOSBox-X passes its environment on to
rem what its START command runs. For another node, copy this file to
rem NODE2.CMD and change each 1 to 2.
setlocal
set "VEXO_DRIVE_C=C:\BBS\drive_c"
set "DOSBOX_X=C:\DOSBox-X\dosbox-x.exe"
if /i not "%~1"=="/CHECK" goto node
"%VEXO_DRIVE_C%\RG\VEXO\vexo.exe" /CHECK /PATH=C:/RG/VEXO/NODE1/
exit /b %ERRORLEVEL%
:node
rem Without -nopromptfolder DOSBox-X on Windows may first ask for a working
rem folder. The -c command runs after the [autoexec] lines of dosbox-x.conf.
start "" "%DOSBOX_X%" -nopromptfolder -conf "%~dp0dosbox-x.conf" -c "RENEGADE.EXE -N1"
