#!/usr/bin/python3
"""The editor's desktop file and MIME type, checked by the desktop's tools.

    desktop_files_check.py <quorvin>

Starts the editor once in a temporary home (offscreen), closes it with
SIGTERM, then: desktop-file-validate passes the desktop file it wrote, and
the MIME database that update-mime-database built maps *.vfb to
application/x-quorvin-font.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def main():
    quorvin = sys.argv[1]
    root = tempfile.mkdtemp(prefix="quorvin-desktop-")
    try:
        env = dict(os.environ)
        for sub in ("home", "config", "data", "run"):
            os.makedirs(os.path.join(root, sub), mode=0o700)
        env.update(HOME=root + "/home", XDG_CONFIG_HOME=root + "/config", XDG_DATA_HOME=root + "/data",
                   XDG_RUNTIME_DIR=root + "/run", QT_QPA_PLATFORM="offscreen")
        editor = subprocess.Popen([quorvin], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop = root + "/data/applications/quorvin.desktop"
        globs2 = root + "/data/mime/globs2"
        for _ in range(300):
            if os.path.exists(root + "/run/Quorvin/quorvin"):
                break
            time.sleep(0.05)
        editor.send_signal(signal.SIGTERM)
        code = editor.wait(timeout=20)
        if code != 0:
            print("the editor ended with %d" % code)
            return 1
        validate = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        print(open(desktop).read())
        if validate.returncode != 0 or validate.stdout.strip():
            print("desktop-file-validate: " + validate.stdout + validate.stderr)
            return 1
        types = [line.split(":")[1] for line in open(globs2) if not line.startswith("#") and line.strip().split(":")[2] == "*.vfb"]
        if types != ["application/x-quorvin-font"]:
            print("globs2 maps *.vfb to %s" % types)
            return 1
        print("the desktop file validates and *.vfb is application/x-quorvin-font")
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
