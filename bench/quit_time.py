#!/usr/bin/env python3
"""How long the program takes to end: the real program on a real X server,
ended as the user ends it, through "Beenden" of the menu "Datei" with real
key events (xdotool), timed from the last key until the process has exited.

    scripts/xserver-run 1600x1000 python3 bench/quit_time.py build/src/app/mervalo [runs]

Each scenario starts the program in a home of its own (its first start is
answered and timed on its own), waits until the main window has shown for a
second and ends it: through the menu, or by the window manager's close
command (Alt+F4). Goal: under 300 ms. Reported per scenario: every run,
the median and the largest, with the load average at the time. Runs pinned
to one core with MV_BENCH_CORE=<n> (taskset)."""

import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build/src/app/mervalo"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
MAIN_TITLE = "Mervalo:"


def xdo(*words):
    return subprocess.run(["xdotool", *words], capture_output=True, text=True).stdout.strip()


def windows(pid):
    return [w for w in xdo("search", "--onlyvisible", "--pid", str(pid), "--name", ".").split("\n") if w]


def start(home, arguments=()):
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               XDG_CACHE_HOME=home + "/cache", QT_QPA_PLATFORM="xcb", CUPS_SERVER=home + "/no-cups.sock")
    command = [PROGRAM, *arguments]
    if os.environ.get("MV_BENCH_CORE"):
        command = ["taskset", "-c", os.environ["MV_BENCH_CORE"], *command]
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def answer_until_main(program):
    """Answers the start's questions as a user does; the main window's id."""
    deadline = time.time() + 60
    while time.time() < deadline and program.poll() is None:
        time.sleep(0.4)
        for w in windows(program.pid):
            title = xdo("getwindowname", w)
            if title.startswith(MAIN_TITLE):
                return w
            keys = ["Return"]
            if title == "Automatisches Programm-Update:":
                keys = ["shift+Tab", "Down", "Down", "Return"]  # never search
            elif title == "Wählen Sie die gewünschte Blattart aus:":
                keys = ["Escape"]
            xdo("windowfocus", "--sync", w, "key", *keys)
    return None


def quit_time(program, window, frame=False):
    """Ends the program through the menu (or with frame, by the window
    manager's close command, Alt+F4); seconds from the last key to the
    process's exit (None when it did not end)."""
    if frame:
        xdo("windowfocus", "--sync", window, "key", "alt+F4")
    else:
        xdo("windowfocus", "--sync", window, "key", "alt+d")
        time.sleep(0.3)
        xdo("key", "Up")
        time.sleep(0.1)
        xdo("key", "Return")
    pressed = time.monotonic()
    try:
        program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        return None
    return time.monotonic() - pressed


def silent_server():
    """An update server that takes the connection and never answers."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    held = []

    def serve():
        while True:
            connection, _ = server.accept()
            held.append(connection)

    threading.Thread(target=serve, daemon=True).start()
    return server.getsockname()[1]


def set_update(home, interval, server=None):
    path = os.path.join(home, "data", "Varno", "MVL.opt")
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    out, in_update = [], False
    for line in lines:
        if line.startswith("["):
            in_update = line.strip() == "[Update]"
        if in_update and (line.startswith("Intervall=") or (server and line.startswith("Server="))):
            continue
        out.append(line)
        if line.strip() == "[Update]":
            out.append("Intervall=%d" % interval)
            if server:
                out.append("Server=" + server)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def scenario(name, prepare=None, arguments=(), frame=False):
    home = tempfile.mkdtemp(prefix="mervalo-quit-")
    try:
        first = start(home)
        window = answer_until_main(first)
        if window:
            time.sleep(1.0)
            seconds = quit_time(first, window, frame)
            if seconds is not None:
                print("%-44s %.0f ms" % (name + ", first start", seconds * 1000), flush=True)
        else:
            first.kill()
        if prepare:
            prepare(home)
        times = []
        for _ in range(RUNS):
            program = start(home, arguments(home) if callable(arguments) else arguments)
            window = answer_until_main(program)
            if not window:
                program.kill()
                continue
            time.sleep(1.0)
            seconds = quit_time(program, window, frame)
            if seconds is not None:
                times.append(seconds * 1000)
        load = open("/proc/loadavg").read().split()[0]
        if times:
            print("%-44s runs %s ms; median %.0f ms, largest %.0f ms (load %s)" %
                  (name, ", ".join("%.0f" % t for t in times), statistics.median(times), max(times), load), flush=True)
        else:
            print("%-44s no run ended" % name, flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def sample(home):
    layouts = os.path.join(home, "MVL-Daten", "Layouts")
    names = sorted(n for n in os.listdir(layouts) if n.endswith(".mvk")) if os.path.isdir(layouts) else []
    return [os.path.join(layouts, names[0])] if names else []


if __name__ == "__main__":
    scenario("new document")
    scenario("new document, closed by the frame (Alt+F4)", frame=True)
    scenario("sample layout on the command line", arguments=sample)
    port = silent_server()
    scenario("update search to a silent server running",
             prepare=lambda home: set_update(home, 1, "https://127.0.0.1:%d/" % port))
