@echo off
rem The Start menu's command prompt runs this with "cmd /k": kweave and
rem kweave-sim on the PATH of this prompt only, starting in the user's folder.
set "KWEAVE_DIR=%~dp0"
set "PATH=%KWEAVE_DIR:~0,-1%;%PATH%"
set "KWEAVE_DIR="
title K-Weave Control Center command prompt
cd /d "%USERPROFILE%"
echo "kweave help" lists the commands; "kweave help COMMAND" explains one.
