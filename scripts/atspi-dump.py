#!/usr/bin/python3
# Dumps what a screen reader (Orca) reads of the running program over AT-SPI: the main window,
# the Settings dialog and the Scripting window, one line per object (role, name, states, and the
# value of spin buttons and sliders), then lists what a reader's user would trip over: a
# focusable control without a name, two controls of one window with the same role and name,
# a spin button without a value, a frame named as the frame around it.
#
#   scripts/atspi-dump.py [PROGRAM] [OUTPUT]
#     PROGRAM  default: build/kestrova
#     OUTPUT   default: stdout
#
# It starts itself again under its own X server and session D-Bus (xvfb-run, dbus-run-session),
# starts the program there with accessibility always on and settings in a temporary folder,
# opens the two other windows through the menus as a reader's user would, and ends the program.
# Exit status 1 when a fault is listed. Needs Debian's at-spi2-core, python3-pyatspi, dbus-x11
# and xvfb; not part of the test suite (a reader's bus is not something the tests start).
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

INNER = "KESTROVA_ATSPI_INNER"


def outer():
    here = os.path.dirname(os.path.abspath(__file__))
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(here, "..", "build", "kestrova"))
    if not os.access(program, os.X_OK):
        sys.exit(f"no program at {program}")
    for tool in ("xvfb-run", "dbus-run-session"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (apt-get install xvfb dbus-x11 at-spi2-core python3-pyatspi)")
    env = dict(os.environ, **{INNER: program})
    args = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "dbus-run-session", "--",
            "/usr/bin/python3", os.path.abspath(__file__)] + sys.argv[2:]
    sys.exit(subprocess.call(args, env=env))


def inner(program):
    import pyatspi

    out = open(sys.argv[1], "w") if len(sys.argv) > 1 else sys.stdout
    home = tempfile.mkdtemp(prefix="kestrova-atspi.")
    env = dict(os.environ,
               QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=home)
    # The reader's bus comes up on demand; tell it a reader is listening, as Orca's start does.
    subprocess.call(["dbus-send", "--session", "--type=method_call",
                     "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                     "string:IsEnabled", "variant:boolean:true"])
    # A program started at the moment the reader's bus comes up has been seen to miss the X
    # server: start it again when it ends at once.
    for attempt in range(3):
        proc = subprocess.Popen([program], env=env, cwd=home)
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            break
    faults = []
    try:
        main = wait_for(lambda: find_window(pyatspi, "Kestrova", proc.pid), 20)
        if not main:
            sys.exit("the main window never reached the reader's bus")
        faults += dump(pyatspi, main, "main window", out)

        settings = open_by_menu(pyatspi, main, "Edit", "Settings", proc.pid)
        if settings:
            faults += dump(pyatspi, settings, "Settings dialog", out)
            press(pyatspi, settings, "Cancel")
            wait_for(lambda: not find_window(pyatspi, "Settings", proc.pid), 10)
        else:
            faults.append("Settings dialog: did not open")

        scripting = open_by_menu(pyatspi, main, "Script editor", "Scripting", proc.pid)
        if scripting:
            faults += dump(pyatspi, scripting, "Scripting window", out)
        else:
            faults.append("Scripting window: did not open")
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(home, ignore_errors=True)
    print("\n== faults", file=out)
    for f in faults:
        print(f, file=out)
    if not faults:
        print("none", file=out)
    sys.exit(1 if faults else 0)


def wait_for(probe, seconds):
    end = time.monotonic() + seconds
    while True:
        got = probe()
        if got or time.monotonic() > end:
            return got
        time.sleep(0.2)


def find_window(pyatspi, title_start, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for window in app:
                if window and window.name.startswith(title_start) and \
                        window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
        except Exception:
            continue
    return None


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(pyatspi, root, role, name):
    for acc in walk(root):
        if acc.getRole() == role and acc.name == name:
            return acc
    return None


def act(acc):
    # The program answers a menu command that opens a modal dialog only when the dialog
    # closes: wait a moment for the answer, then go on without it.
    from gi.repository import Atspi, GLib
    Atspi.set_timeout(2000, -1)
    try:
        acc.queryAction().doAction(0)
    except GLib.GError:
        pass
    finally:
        Atspi.set_timeout(25000, -1)


def open_by_menu(pyatspi, main, item_name, title, pid):
    item = find(pyatspi, main, pyatspi.ROLE_MENU_ITEM, item_name)
    if not item:
        return None
    act(item)
    return wait_for(lambda: find_window(pyatspi, title, pid), 10)


def press(pyatspi, window, name):
    button = find(pyatspi, window, pyatspi.ROLE_PUSH_BUTTON, name)
    if button:
        act(button)


def dump(pyatspi, window, title, out):
    print(f"\n== {title}", file=out)
    faults = []
    seen = {}

    def visit(acc, depth):
        states = acc.getState().getStates()
        role = acc.getRoleName()
        names = sorted(pyatspi.stateToString(s) for s in states)
        line = f"{'  ' * depth}{role} \"{acc.name}\" [{' '.join(names)}]"
        value = None
        if acc.getRole() in (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER):
            try:
                v = acc.queryValue()
                value = (v.currentValue, v.minimumValue, v.maximumValue)
                line += " value {} in {} to {}".format(*(f"{x:.0f}" if x == int(x) else f"{x:g}"
                                                         for x in value))
            except NotImplementedError:
                pass
            try:
                text = acc.queryText()
                line += f" text \"{text.getText(0, -1)}\""
            except NotImplementedError:
                pass
        print(line, file=out)
        focusable = pyatspi.STATE_FOCUSABLE in states
        where = f"{title}: {role} \"{acc.name}\""
        if focusable and not acc.name.strip():
            faults.append(f"{where} without a name (in {parent.getRoleName()} \"{parent.name}\")")
        if focusable and acc.name.strip():
            key = (role, acc.name)
            seen[key] = seen.get(key, 0) + 1
            if seen[key] == 2:
                faults.append(f"{where} twice")
        parent = acc.parent
        if acc.getRole() == pyatspi.ROLE_PANEL and acc.name and parent is not None and \
                parent.getRole() == pyatspi.ROLE_PANEL and parent.name == acc.name:
            faults.append(f"{where} named as the frame around it")
        if acc.getRole() == pyatspi.ROLE_SPIN_BUTTON and (
                value is None or not value[1] <= value[0] <= value[2] or value[1] == value[2]):
            faults.append(f"{where} without a value")
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                visit(child, depth + 1)

    visit(window, 0)
    return faults


if __name__ == "__main__":
    if os.environ.get(INNER):
        inner(os.environ[INNER])
    else:
        outer()
