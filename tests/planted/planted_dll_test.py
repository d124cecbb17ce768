#!/usr/bin/env python3
"""A comctl32.dll planted beside a program: each program runs from a folder of its own with a
copy of the planted DLL, under Wine told to prefer a native comctl32 (Windows' order, where
the program's folder comes before the system folder), and the DLL's marker file shows whether
it was loaded. The control, a static import of comctl32, must load it; the probe, which starts
as the installer does, must not, and must find the system's progress bar class.

Usage: planted_dll_test.py WINE_RUN [--win32] PLANTED_DLL CONTROL_EXE PROBE_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# (program, whether the planted DLL must be loaded)
CASES = [("control", True), ("probe", False)]


def run_beside_planted(wine_run, planted, exe, folder):
    """Runs exe from folder beside a copy of the planted DLL: (exit code, output, loaded)."""
    folder.mkdir()
    shutil.copy(planted, folder / "comctl32.dll")
    program = shutil.copy(exe, folder)
    env = dict(os.environ, WINE_RUN_OVERRIDES="comctl32=n,b")
    run = subprocess.run([*wine_run, program], cwd=folder, env=env, capture_output=True,
                         timeout=300)
    output = (run.stdout + run.stderr).decode("utf-8", "replace").strip()
    return run.returncode, output, (folder / "planted.loaded").exists()


def main():
    *wine_run, planted, control, probe = sys.argv[1:]
    programs = {"control": control, "probe": probe}
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        for name, must_load in CASES:
            code, output, loaded = run_beside_planted(wine_run, planted, programs[name],
                                                      Path(root) / name)
            ok = code == 0 and loaded == must_load
            print("%s  %s: exit code %d, planted DLL %s (%s expected); %s" % (
                "ok    " if ok else "FAILED", name, code, "loaded" if loaded else "not loaded",
                "loaded" if must_load else "not loaded", output))
            failed += not ok
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
