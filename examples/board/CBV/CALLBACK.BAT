@ECHO OFF
REM Call-back door: the VEXO menu starts it with the board's door file.
CD \CBV
CBVDOOR.EXE %1 %2 %3
