@echo off
rem VEXORUN.CMD: runs vexo.exe, which lies beside it, for the logon batch
rem of a board in DOSBox-X on Windows,
rem     START /HID C:\RG\VEXO\VEXORUN.CMD /PATH=C:/RG/VEXO/NODE1/
rem with its arguments passed on unchanged.
rem
rem Standard input is NUL, so that a fatal stop reports and ends at once
rem instead of waiting for a key in a window that nobody watches while the
rem caller waits online. The exit status is vexo.exe's.
<NUL "%~dp0vexo.exe" %*
exit /b %ERRORLEVEL%
