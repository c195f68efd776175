@echo off
rem The Start menu's "K-Weave Control Center (browser)": runs "kweave serve" in
rem this window (closing it stops the service) and opens the service's page in
rem the browser with the token filled in, once the service answers. When a
rem service already answers, only the page is opened.
setlocal
set "KWEAVE=%~dp0kweave.exe"
set "PAGE=http://127.0.0.1:9080/"
set "TOKEN_FILE=%APPDATA%\kweave\serve.token"
rem curl comes with Windows 10 and later; without it the page is opened after
rem a pause instead of when the service answers.
set "CURL=%SystemRoot%\System32\curl.exe"

if "%~1"=="--open-page" goto open_page

if exist "%CURL%" "%CURL%" -s -o nul -m 2 "%PAGE%" && goto open_now
title K-Weave Control Center service - close this window to stop it
start "" /b "%~f0" --open-page
"%KWEAVE%" serve --token-file "%TOKEN_FILE%"
if errorlevel 1 pause
exit /b

:open_page
set /a tries=0
:wait
set /a tries+=1
if %tries% gtr 20 goto open_now
if not exist "%TOKEN_FILE%" goto wait_a_second
if not exist "%CURL%" goto settle
"%CURL%" -s -o nul -m 1 "%PAGE%" && goto open_now
:wait_a_second
ping -n 2 127.0.0.1 >nul
goto wait

:settle
ping -n 3 127.0.0.1 >nul
:open_now
set "TOKEN="
if exist "%TOKEN_FILE%" for /f "usebackq delims=" %%t in ("%TOKEN_FILE%") do if not defined TOKEN set "TOKEN=%%t"
if defined TOKEN (start "" "%PAGE%#token=%TOKEN%") else (start "" "%PAGE%")
exit /b 0
