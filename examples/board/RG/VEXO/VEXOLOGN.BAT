@ECHO OFF
REM VEXO's logon batch. The board runs it after each logon, once it has
REM written the caller's drop file, with the node number as its argument:
REM     C:\RG\VEXO\VEXOLOGN.BAT 1
REM and then sends the caller to the menu VEXO wrote, TARNWEB1 on node 1.
REM The node's old menu goes first, so that a run that stops early leaves
REM no earlier caller's menu; this batch never needs VEXO's ERRORLEVEL.
IF EXIST C:\RG\MENUS\TARNWEB%1.MNU DEL C:\RG\MENUS\TARNWEB%1.MNU
UNIX vexo-logon /PATH=C:/RG/VEXO/NODE%1/
