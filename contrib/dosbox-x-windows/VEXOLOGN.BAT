@ECHO OFF
REM VEXO's logon batch for a board in DOSBox-X on Windows. The board runs
REM it after each logon, once it has written the caller's drop file, with
REM the node number as its argument:
REM     C:\RG\VEXO\VEXOLOGN.BAT 1
REM and then sends the caller to the menu VEXO wrote, TARNWEB1 on node 1.
REM The node's old menu goes first, so that a run that stops early leaves
REM no earlier caller's menu; this batch never needs VEXO's ERRORLEVEL,
REM which START does not pass on.
REM START hands VEXORUN.CMD to Windows by its Windows path (DOSBox-X turns
REM C:\RG\VEXO\VEXORUN.CMD into the same file in the folder it mounts as
REM C:) and, with startwait=true, waits until it has ended. Windows opens a
REM console window of its own for it, which /HID keeps hidden. VEXO gets
REM DOSBox-X's environment (the VEXO_DRIVE_C of NODE1.CMD), not DOS's.
REM DOSBox-X keeps a listing of each mounted folder, and a menu VEXO has
REM just made is missing from it until RESCAN reads the drive again.
IF EXIST C:\RG\MENUS\TARNWEB%1.MNU DEL C:\RG\MENUS\TARNWEB%1.MNU
START /HID C:\RG\VEXO\VEXORUN.CMD /PATH=C:/RG/VEXO/NODE%1/
RESCAN C: /Q
