#!/usr/bin/python3
"""An independent client of the editor's handover socket.

    handover_client.py <quorvin> <quorvin_test_font>

Starts the editor (offscreen, temporary home) with one font, then speaks
the request format to its socket: good requests are answered with one
32-bit little-endian code per path; cut, oversized, zero-byte, trailing
and stalled requests get no answer and open nothing. A second launch of
the program with the open font exits 0. SIGTERM ends the editor with 0.
"""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time


def request(paths, count=None):
    body = b"QVO1" + struct.pack("<I", len(paths) if count is None else count)
    for p in paths:
        body += struct.pack("<I", len(p)) + p
    return body


def exchange(path, data, close_writing=True, timeout=6.0):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.connect(path)
    try:
        s.sendall(data)
    except (BrokenPipeError, ConnectionResetError):
        pass
    if close_writing:
        try:
            s.shutdown(socket.SHUT_WR)
        except OSError:
            pass
    answer = b""
    try:
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    except ConnectionResetError:
        pass
    s.close()
    return answer


def codes(answer):
    return list(struct.unpack("<%di" % (len(answer) // 4), answer))


def main():
    quorvin, make_font = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="quorvin-handover-")
    failures = []

    def check(what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    try:
        env = dict(os.environ)
        for sub in ("home", "config", "data", "run"):
            os.makedirs(os.path.join(root, sub), mode=0o700)
        env.update(HOME=root + "/home", XDG_CONFIG_HOME=root + "/config", XDG_DATA_HOME=root + "/data",
                   XDG_RUNTIME_DIR=root + "/run", QT_QPA_PLATFORM="offscreen")
        a = os.path.join(root, "a.vfb")
        b = os.path.join(root, "b.vfb")
        subprocess.run([make_font, a, "Alpha"], check=True)
        subprocess.run([make_font, b, "Beta"], check=True)
        editor = subprocess.Popen([quorvin, a], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sock = root + "/run/Quorvin/quorvin"
        for _ in range(300):
            if os.path.exists(sock):
                break
            time.sleep(0.05)
        check("the editor serves its socket", os.path.exists(sock))
        mode = os.stat(sock).st_mode & 0o777
        check("the socket is the user's alone (mode %o)" % mode, mode == 0o600)
        check("its folder is the user's alone", os.stat(os.path.dirname(sock)).st_mode & 0o777 == 0o700)

        good = exchange(sock, request([a.encode(), b.encode(), (root + "/none.vfb").encode()]))
        check("a good request is answered per path: %s" % codes(good), codes(good) == [-64, 0, -10])

        bad = {
            "cut": request([b.encode()])[:-3],
            "count above the paths": request([b.encode()], count=2),
            "no paths": request([]),
            "too many paths": request([b"/x"] * 257),
            "path too long": request([b"/" + b"x" * 4096]),
            "a zero byte": request([b"/a\0b.vfb"]),
            "a relative path": request([b"a.vfb"]),
            "trailing bytes": request([b.encode()]) + b"!",
            "other magic": b"QVO2" + request([b.encode()])[4:],
            "over 1 MiB": request([b"/" + b"x" * 4095] * 256),
        }
        for name, data in bad.items():
            check("refused, no answer: " + name, exchange(sock, data) == b"")
        start = time.time()
        stalled = exchange(sock, request([b.encode()]), close_writing=False)
        waited = time.time() - start
        check("a stalled request is cut off after about 2 s (%.1f s)" % waited, stalled == b"" and 1.5 < waited < 5)
        again = exchange(sock, request([b.encode()]))
        check("still serving after the bad ones: %s" % codes(again), codes(again) == [-64])

        # A path longer than 2047 bytes goes whole, and is opened.
        deep = root
        for i in range(12):
            deep = os.path.join(deep, ("d%02d" % i) * 60)
        os.makedirs(deep)
        long_path = os.path.join(deep, "long.vfb")
        subprocess.run([make_font, long_path, "Long"], check=True)
        answer = exchange(sock, request([long_path.encode()]))
        check("a path of %d bytes is opened whole: %s" % (len(long_path), codes(answer)), codes(answer) == [0])

        second = subprocess.run([quorvin, a], env=env, capture_output=True, text=True, timeout=30)
        check("a second launch exits 0 for an open font", second.returncode == 0)
        check("and is told so: " + second.stdout.strip(), "open already" in second.stdout)
        missing = subprocess.run([quorvin, root + "/none.vfb"], env=env, capture_output=True, text=True, timeout=30)
        check("a second launch with a missing file exits non-zero", missing.returncode != 0)

        editor.send_signal(signal.SIGTERM)
        try:
            code = editor.wait(timeout=20)
        except subprocess.TimeoutExpired:
            editor.kill()
            code = None
        check("SIGTERM ends the editor with 0 (%s)" % code, code == 0)
        check("the socket is gone", not os.path.exists(sock))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
