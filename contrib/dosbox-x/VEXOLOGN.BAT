@ECHO OFF
REM VEXO's logon batch for a board in DOSBox-X. The board runs it after each
REM logon, once it has written the caller's drop file, with the node number
REM as its argument:
REM     C:\RG\VEXO\VEXOLOGN.BAT 1
REM and then sends the caller to the menu VEXO wrote, TARNWEB1 on node 1.
REM The node's old menu goes first, so that a run that stops early leaves
REM no earlier caller's menu; this batch never needs VEXO's ERRORLEVEL,
REM which START does not pass on. START runs vexo-logon on the host and,
REM with startwait=true, waits for it to end. DOSBox-X keeps a listing of
REM each mounted directory, and a menu VEXO has just made is missing from
REM it (COPY finds no such file) until RESCAN reads the drive again.
IF EXIST C:\RG\MENUS\TARNWEB%1.MNU DEL C:\RG\MENUS\TARNWEB%1.MNU
START vexo-logon /PATH=C:/RG/VEXO/NODE%1/
RESCAN C: /Q
