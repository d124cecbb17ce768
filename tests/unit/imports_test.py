#!/usr/bin/env python3
"""The Windows executables call no ANSI (A-suffixed) function: every text crosses into Windows
as UTF-16, through the W functions, so no name is lost to the ANSI code page or bent by its
best-fit mapping.

Usage: imports_test.py OBJDUMP EXE... Reads each executable's import tables with objdump and
fails on any imported function whose name is a W function's ANSI twin (a lower-case letter or
digit, then a final "A"), but for the few that the toolchain's own runtime calls.
"""
import re
import subprocess
import sys

ANSI = re.compile(r"[a-z0-9]A$")
# Called by the toolchain's static runtime, never with a text of the program's: the C start-up
# reads its start-up information, the threads library makes unnamed events and semaphores and
# writes its own debugging messages, and the 32-bit start-up looks for the unwinder's DLL by
# its fixed name.
RUNTIME = {"KERNEL32.dll!GetStartupInfoA", "KERNEL32.dll!CreateEventA",
           "KERNEL32.dll!CreateSemaphoreA", "KERNEL32.dll!OutputDebugStringA",
           "KERNEL32.dll!GetModuleHandleA", "KERNEL32.dll!LoadLibraryA"}


def imports(objdump, exe):
    """(DLL, function) for each function imported by name."""
    table = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                           text=True).stdout
    found, dll = [], None
    for line in table.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1)
            continue
        entry = re.match(r"\s*[0-9a-f]+\s+\d+\s+(\w+)$", line)
        if dll and entry:
            found.append((dll, entry.group(1)))
    return found


def main():
    objdump, *executables = sys.argv[1:]
    failed = 0
    for exe in executables:
        functions = imports(objdump, exe)
        ansi = sorted(name for name in ("%s!%s" % pair for pair in functions)
                      if ANSI.search(name) and name not in RUNTIME)
        ok = functions and not ansi
        print("%s  %s: %d imports%s" % ("ok    " if ok else "FAILED", exe, len(functions),
                                        ", ANSI: " + ", ".join(ansi) if ansi else ""))
        failed += not ok
    print("%d passed, %d failed" % (len(executables) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
