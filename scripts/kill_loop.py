#!/usr/bin/env python3
"""Kills the real program at random moments while keys move memos around, and counts memos lost or doubled.

Each run starts the program in a fresh directory with three books and a trash of known memos (each holds a unique
marker), presses random keys on one Xvfb display (typing, new memo, delete to the trash, move to another book
through the memo popup, book switches, save), sends SIGKILL at a random moment (in half the runs within 100 ms of a
last Ctrl+S, while its writes go on; --rename-delay widens the gaps between those writes), and then reads every
book file on disk. A marker found in no file is lost, one found in two or more is doubled. Typed text uses only letters that no
marker holds, and blanks and line breaks are ignored, so typing into a marker's memo never hides it.

With --outside-writer another program writes the books meanwhile, every 200-500 ms: either a new file renamed over a book
(as sync services do; it backs off when the book changed since it read it) or the book rewritten in place in two halves
with a pause between. Each such write adds a memo with a marker of its own (KX...). Conflict copies and damaged copies are
then expected; a marker (the program's or the writer's) counts as lost only when it is in no file under Books/ or Extra/
(the history included), and as doubled only when two of the books themselves hold it.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree

TYPED = "qwer"
MARKER = re.compile(r"KL\d{5}")
OUTSIDE_MARKER = re.compile(r"KX\d{5}")
BOOKS = {"Books/A.vopa": 4, "Books/B.vopa": 3, "Books/Sub/C.vopa": 3, "Extra/Trash.vopa": 2}


def book_xml(kind, memos):
    body = "".join(f"  <Memo>\n    <text>{text}</text>\n  </Memo>\n" for text in memos)
    return (f'<?xml version="1.0"?>\n<VopaMemoBook Type="{kind}" CreateDateTime="2024/01/02 3:04:05" '
            f'Creator="kill_loop" SaveVirsion="1.7.0.31">\n{body}</VopaMemoBook>\n')


def lay_out(home, run):
    markers = []
    for number, (relative, count) in enumerate(BOOKS.items()):
        memos = [f"KL{run % 1000:03d}{number}{i}" for i in range(count)]
        markers += memos
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(book_xml("Trash" if relative.startswith("Extra") else "Book", memos))
    return markers


def markers_on_disk(home):
    found = {}
    unreadable = []
    for folder, _, names in os.walk(home):
        for name in names:
            if not name.endswith(".vopa"):
                continue
            path = os.path.join(folder, name)
            try:
                root = ElementTree.parse(path).getroot()
            except ElementTree.ParseError:
                unreadable.append(path)
                continue
            for text in root.iter("text"):
                # A Return that missed a closed menu splits a line: markers hold no blanks.
                plain = "".join(c for c in (text.text or "") if c not in TYPED and not c.isspace())
                for marker in MARKER.findall(plain):
                    found.setdefault(marker, []).append(os.path.relpath(path, home))
    return found, unreadable


def markers_anywhere(home):
    """Every marker, the program's or the outside writer's, in any file under Books/ or Extra/, read as bytes."""
    found = set()
    for top in ("Books", "Extra"):
        for folder, _, names in os.walk(os.path.join(home, top)):
            for name in names:
                try:
                    with open(os.path.join(folder, name), "rb") as file:
                        text = file.read().decode("utf-8", "replace")
                except OSError:
                    continue
                plain = "".join(c for c in text if c not in TYPED and not c.isspace())
                found.update(MARKER.findall(plain) + OUTSIDE_MARKER.findall(plain))
    return found


class OutsideWriter(threading.Thread):
    """Another program writing the open books: a rename over a book, or an in-place write in two halves."""

    def __init__(self, home, run, rng):
        super().__init__(daemon=True)
        self.home, self.run_number, self.rng = home, run, random.Random(rng.random())
        self.stopping = threading.Event()
        self.written = []
        self.counts = {"outside rename": 0, "outside in place": 0, "outside backed off": 0}

    def stop(self):
        self.stopping.set()
        self.join()

    def run(self):
        while not self.stopping.wait(self.rng.uniform(0.2, 0.5)):
            path = os.path.join(self.home, self.rng.choice([b for b in BOOKS if b.startswith("Books")]))
            marker = f"KX{self.run_number % 1000:03d}{len(self.written):02d}"
            try:
                if self.rng.random() < 0.5:
                    self.rename_over(path, marker)
                else:
                    self.in_place(path, marker)
            except (OSError, ElementTree.ParseError):
                self.counts["outside backed off"] += 1

    @staticmethod
    def with_memo(path, marker):
        with open(path, "rb") as file:
            data = file.read()
        ElementTree.fromstring(data)  # a half-written or damaged file is left alone
        end = data.rindex(b"</VopaMemoBook>")
        return data[:end] + f"  <Memo>\n    <text>{marker}</text>\n  </Memo>\n".encode() + data[end:]

    def rename_over(self, path, marker):
        before = os.stat(path)
        data = self.with_memo(path, marker)
        passing = path + ".sync-tmp"
        with open(passing, "wb") as file:
            file.write(data)
        now = os.stat(path)
        # A careful sync service does not overwrite a version it has not seen.
        if (now.st_ino, now.st_mtime_ns, now.st_size) != (before.st_ino, before.st_mtime_ns, before.st_size):
            os.remove(passing)
            self.counts["outside backed off"] += 1
            return
        os.rename(passing, path)
        self.written.append(marker)
        self.counts["outside rename"] += 1

    def in_place(self, path, marker):
        data = self.with_memo(path, marker)
        half = len(data) // 2
        with open(path, "r+b") as file:
            file.write(data[:half])
            file.flush()
            time.sleep(self.rng.uniform(0.02, 0.08))
            file.write(data[half:])
            file.truncate()
        self.written.append(marker)
        self.counts["outside in place"] += 1


def xdotool(display, *args, check=False):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True, text=True,
                          check=check, timeout=10)


def wait_for_window(display, timeout=15.0):
    """The program's window; one program runs on the display at a time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool(display, "search", "--onlyvisible", "--name", ".")
        windows = found.stdout.split()
        if windows:
            return windows[-1]
        time.sleep(0.05)
    return None


def act(display, window, rng):
    """One random action; the keys go to whatever has the focus, as a user's would."""
    choice = rng.choices(["type", "new", "trash", "move", "next", "previous", "memo", "save"],
                         weights=[4, 2, 3, 3, 2, 1, 2, 2])[0]
    if choice == "type":
        xdotool(display, "type", "--delay", "5", "".join(rng.choice(TYPED) for _ in range(rng.randint(1, 6))))
    elif choice == "new":
        xdotool(display, "key", "ctrl+n")
    elif choice == "trash":
        xdotool(display, "key", "ctrl+Delete")
    elif choice == "move":
        geometry = xdotool(display, "getwindowgeometry", "--shell", window).stdout
        size = dict(line.split("=") for line in geometry.split() if "=" in line)
        x = int(size.get("X", 0)) + int(int(size.get("WIDTH", 600)) * 0.7)
        y = int(size.get("Y", 0)) + int(int(size.get("HEIGHT", 400)) * rng.uniform(0.2, 0.5))
        xdotool(display, "mousemove", str(x), str(y), "click", "3")
        time.sleep(0.1)
        # The first entry of the memo popup is the move menu: into it, down to a book, choose it.
        xdotool(display, "key", "Down", "Right", *(["Down"] * rng.randint(0, 3)), "Return")
        time.sleep(0.05)
        xdotool(display, "key", "Escape", "Escape")
    elif choice == "next":
        xdotool(display, "key", "ctrl+Tab")
    elif choice == "previous":
        xdotool(display, "key", "ctrl+shift+Tab")
    elif choice == "memo":
        xdotool(display, "key", rng.choice(["alt+Down", "alt+Up"]))
    else:
        xdotool(display, "key", "ctrl+s")
    return choice


def one_run(binary, display, run, rng, keep, rename_delay, outside):
    home = tempfile.mkdtemp(prefix="vopa-kill-")
    program = os.path.join(home, "vopamemo")
    shutil.copy(binary, program)
    markers = lay_out(home, run)
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
    command = [program]
    if rename_delay:
        # Each rename that puts a written file in place returns late: the gaps between the writes of one save widen.
        renames = "rename,renameat,renameat2"
        command = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + renames, "-e",
                   f"inject={renames}:delay_exit={int(rename_delay * 1e6)}"] + command
    with open(os.path.join(home, "program.log"), "w") as log:
        process = subprocess.Popen(command, cwd=home, env=env, stdout=log, stderr=log)
    actions = []
    started = False
    writer = None
    try:
        window = wait_for_window(display)
        if window:
            started = True
            if outside:
                writer = OutsideWriter(home, run, rng)
                writer.start()
            pid = int(xdotool(display, "getwindowpid", window).stdout.strip() or process.pid)
            xdotool(display, "windowfocus", "--sync", window)
            kill_at = time.monotonic() + rng.uniform(0.2, 1.8)
            while time.monotonic() < kill_at and process.poll() is None:
                actions.append(act(display, window, rng))
                time.sleep(rng.uniform(0.0, 0.12))
            # Half the runs end with a save and die within its writes, the moment a crash costs most.
            if rng.random() < 0.5:
                xdotool(display, "key", "ctrl+s")
                actions.append("save, then kill")
                time.sleep(rng.uniform(0.0, 3 * rename_delay if rename_delay else 0.1))
            os.kill(pid, signal.SIGKILL)
    finally:
        if writer:
            writer.stop()
            for name, count in writer.counts.items():
                actions += [name] * count
        if process.poll() is None:
            process.send_signal(signal.SIGKILL)
        process.wait()
        # The next run must not find this window.
        deadline = time.monotonic() + 5
        while xdotool(display, "search", "--onlyvisible", "--name", ".").stdout.strip() and time.monotonic() < deadline:
            time.sleep(0.02)
    found, unreadable = markers_on_disk(home)
    if writer:
        anywhere = markers_anywhere(home)
        lost = [m for m in markers + writer.written if m not in anywhere]
        books = {os.path.normpath(b) for b in BOOKS}
        found = {m: [p for p in paths if p in books] for m, paths in found.items()}
        # Conflict and damaged copies are expected now: a book file that is no XML is counted, not failed.
        unreadable = []
    else:
        lost = [m for m in markers if m not in found]
    doubled = {m: found[m] for m in markers if len(found.get(m, [])) > 1}
    if (lost or doubled or unreadable) and keep:
        print(f"  run {run}: kept {home}", file=sys.stderr)
    else:
        shutil.rmtree(home, ignore_errors=True)
    return started, lost, doubled, unreadable, actions


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="?", type=int, default=200)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "vopamemo"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", action="store_true", help="keep the directory of a run that lost or doubled")
    parser.add_argument("--rename-delay", type=float, default=0.0,
                        help="seconds each rename of the program returns late (under strace), as a slow disk would")
    parser.add_argument("--outside-writer", action="store_true",
                        help="another program writes the books meanwhile: renames over them and in-place writes")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"no program at {binary}: build it first (RelWithDebInfo or Release)")
    cache = os.path.join(os.path.dirname(binary), "CMakeCache.txt")
    if os.path.exists(cache):
        kind = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", open(cache).read(), re.M)
        # An empty type is the project's default, RelWithDebInfo.
        if not kind or kind.group(1) not in ("", "Release", "RelWithDebInfo"):
            print(f"warning: {binary} is no Release/RelWithDebInfo build", file=sys.stderr)
    seed = options.seed if options.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as announced:
        display = ":" + announced.readline().strip()
    totals = {"runs": 0, "not started": 0, "runs losing": 0, "lost": 0, "runs doubling": 0, "doubled": 0,
              "unreadable": 0}
    counted = {}
    try:
        for run in range(options.runs):
            started, lost, doubled, unreadable, actions = one_run(binary, display, run, rng, options.keep, options.rename_delay,
                                                                 options.outside_writer)
            totals["runs"] += 1
            totals["not started"] += not started
            totals["runs losing"] += bool(lost)
            totals["lost"] += len(lost)
            totals["runs doubling"] += bool(doubled)
            totals["doubled"] += len(doubled)
            totals["unreadable"] += len(unreadable)
            for action in actions:
                counted[action] = counted.get(action, 0) + 1
            if lost or doubled or unreadable:
                print(f"run {run}: lost {lost} doubled {doubled} unreadable {unreadable} after {actions}", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"seed {seed}")
    print("actions: " + ", ".join(f"{name} {count}" for name, count in sorted(counted.items())))
    print(", ".join(f"{name}: {value}" for name, value in totals.items()))
    return 1 if totals["lost"] or totals["unreadable"] else 0


if __name__ == "__main__":
    sys.exit(main())
