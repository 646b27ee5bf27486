#!/usr/bin/python3
"""What a screen reader finds in the running kestrum.

Starts kestrum on its own Xvfb display and D-Bus session with Qt's
accessibility on, and reads its accessible tree over AT-SPI (pyatspi), as
Orca would: the names and roles of the controls, the texts of the fifty
cells, and what changes when a person types into the funds field, sets a
field's text through the accessibility interface, or presses F1 and Esc;
then kestrum started with a retiree's plan options, read back from its
fields and cells. The grid's expected texts come from kestrum-cli, over
the same model.

usage: screen_reader_test.py KESTRUM KESTRUM_CLI
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from retiree_plans import arguments, retiree_plans  # noqa: E402

HORIZONS = ["10 years", "20 years", "30 years", "40 years", "50 years"]
CHART_HORIZONS = ["10", "20", "30", "40", "50"]
HISTORIES = ["1871\u20131998", "1871\u20132026"]
ROWS = ["Survival", "Maximum", "95%", "90%", "75%", "Median", "25%", "10%", "5%", "Minimum"]
EDITS = [
    "Initial funds",
    "Withdrawal rate",
    "Annual Expenses",
    "Number of years of expenses to keep in bonds",
    "Cost of margin over treasury bonds",
    "Earliest year to use",
]
XK_F1 = 0xFFBE
# In the X server's default keymap.
ESCAPE_KEYCODE, RETURN_KEYCODE, CONTROL_KEYCODE, Q_KEYCODE = 9, 36, 37, 24

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def start_display():
    """An Xvfb of its own: -displayfd picks a free display without a race."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    if not display:
        sys.exit("screen_reader_test: Xvfb did not start")
    return xvfb, ":" + display


def outer(argv):
    xvfb, display = start_display()
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        # A session bus of its own; the accessibility bus starts on it.
        return subprocess.call(
            ["dbus-run-session", "--", sys.executable, argv[0], "--inner"] + argv[1:], env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()


class Reader:
    def __init__(self, pyatspi, glib):
        self.pyatspi = pyatspi
        self.context = glib.MainContext.default()

    def pump(self, seconds, until=lambda: False):
        """Lets AT-SPI events arrive; stops early once `until` holds."""
        end = time.time() + seconds
        while time.time() < end:
            while self.context.iteration(False):
                pass
            if until():
                return True
            time.sleep(0.02)
        return until()

    def application(self, pid):
        found = []

        def look():
            for app in self.pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    found.append(app)
                    return True
            return False

        self.pump(20, look)
        return found[0] if found else None

    def windows(self, app):
        return [w for w in app if w is not None]


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def controls(window):
    return [c for c in window if c is not None]


def by(window, role, name):
    matches = [c for c in controls(window) if c.getRoleName() == role and c.name == name]
    return matches[0] if len(matches) == 1 else None


def grid_of(cli, *options):
    # The window's texts are the text format's table, below the plan line;
    # its headings ("10 years") are set apart by two spaces or more.
    out = subprocess.run([cli, *options], check=True, capture_output=True, text=True).stdout
    table = out.split("\n\n")[1].splitlines()
    horizons = re.split(r"\s{2,}", table[0].strip())
    rows = [line.split() for line in table[1:]]
    return {"%s, %s" % (r[0], horizons[i - 1]): grouped(r[i]) for r in rows for i in range(1, len(r))}


def grouped(text):
    """kestrum-cli's plain money text in the window's digit groups: $-1732523
    is $-1,732,523 there."""
    match = re.match(r"(\$-?)(\d+)$", text)
    return match.group(1) + "{:,}".format(int(match.group(2))) if match else text


def cells_of(window):
    return {c.name: text_of(c) for c in controls(window) if c.getRoleName() == "table cell"}


def start(kestrum, *options):
    """kestrum with Qt's accessibility on. On a heavily loaded machine its
    first connection to a new display has been refused now and then; a
    start that ends at once is tried again, so that only a window that
    never comes up fails the test."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    for _ in range(3):
        proc = subprocess.Popen([kestrum, *options], env=env)
        try:
            proc.wait(timeout=1)
        except subprocess.TimeoutExpired:
            break
        time.sleep(0.5)
    return proc


def plans_on_the_command_line(reader, kestrum, cli):
    """kestrum started with a retiree's plan options over 1871-2026 opens on
    that plan: its fields as given, and in its cells the plan's reference
    figures, kestrum-cli's grid for the same options."""
    for name, options, survival30, median30, survival50 in retiree_plans():
        proc = start(kestrum, *arguments(options))
        try:
            app = reader.application(proc.pid)
            if not check(app is not None, "%s: kestrum shows up on the accessibility bus" % name):
                continue
            window = reader.windows(app)[0]
            expected = grid_of(cli, *arguments(options))
            reader.pump(10, lambda: cells_of(window) == expected)
            cells = cells_of(window)
            check([cells.get("Survival, 30 years"), cells.get("Median, 30 years"),
                   cells.get("Survival, 50 years")] ==
                  ["%d%%" % survival30, grouped("$%d" % median30), "%d%%" % survival50],
                  "%s: the reference figures in the cells" % name)
            check(cells == expected, "%s: the fifty cells are kestrum-cli's grid" % name)
            fields = [text_of(by(window, "text", label))
                      for label in ("Initial funds", "Annual Expenses", "Withdrawal rate")]
            check(fields == ["$1,000,000", "$40,000", "4.00%"],
                  "%s: the fields of the plan: %s" % (name, fields))
        finally:
            proc.terminate()
            proc.wait()


def inner(kestrum, cli):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib
    import pyatspi

    reader = Reader(pyatspi, GLib)
    proc = start(kestrum)
    try:
        app = reader.application(proc.pid)
        if not check(app is not None, "kestrum shows up on the accessibility bus"):
            return
        window = reader.windows(app)[0]
        check(window.name == "kestrum" and window.getRoleName() == "dialog",
              "the window is a dialog named by its caption: %s" % window.getRoleName())

        # Every edit is named after its label.
        edits = [c for c in controls(window) if c.getRoleName() == "text"]
        check(sorted(e.name for e in edits) == sorted(EDITS),
              "the six edits are named after their labels: %s" % [e.name for e in edits])
        tables = [(c.name, c.getRoleName()) for c in controls(window)
                  if c.getRoleName() in ("table", "tree table", "tree", "list")]
        check(tables == [("Path of the selected start year", tables[0][1] if tables else "")],
              "the path list is a table named after its label: %s" % tables)
        bonds = by(window, "text", "Number of years of expenses to keep in bonds")
        check(bonds is not None and len(bonds.description) > 40,
              "the bond years edit explains itself (its tooltip is its description)")
        # The history file's choice is out of the tree until a file is open.
        radios = sorted(c.name for c in controls(window) if c.getRoleName() == "radio button")
        check(radios == sorted(["Funds keep pace with spending", "Price is at 5 year high"] +
                               CHART_HORIZONS + HISTORIES),
              "the two sell signals, the histories and the chart's horizons are radio buttons "
              "with their texts: %s" % radios)
        boxes = [c.name for c in controls(window) if c.getRoleName() == "check box"]
        check("Use margin to pay expenses when bonds are exhausted" in boxes and
              "Replenish bonds" in boxes and "Repay margin" in boxes and
              {"Lock initial funds", "Lock annual expenses", "Lock withdrawal rate"} <= set(boxes),
              "the check boxes are named by their texts, each Lock by what it locks: %s" % boxes)
        nameless = [c.getRoleName() for c in controls(window)
                    if not c.name and c.getRoleName() not in ("filler", "panel")]
        check(nameless == [], "no control in the tree is nameless: %s" % nameless)

        # Every result cell is named "<row>, <horizon>", under its headings.
        expected = grid_of(cli)
        check(cells_of(window) == expected,
              "the fifty cells are named by row and horizon and read the starting grid")
        headers = sorted(c.name for c in controls(window) if c.getRoleName() == "table column header")
        check(headers == HORIZONS, "the horizons are column headers: %s" % headers)
        charts = [c for c in controls(window) if c.getRoleName() == "image"]
        check(len(charts) == 1 and charts[0].description.startswith("30 years: ") and
              "start years lasted" in charts[0].description,
              "the chart says in words what it shows: %s"
              % [(c.name, c.description) for c in charts])
        row_headers = {c.name: c for c in controls(window) if c.getRoleName() == "table row header"}
        check(sorted(row_headers) == sorted(ROWS), "the rows have row headers: %s" % sorted(row_headers))
        check(all(len(h.description) > 40 for h in row_headers.values()),
              "every row header explains its row")

        # Typing 2000 into the funds field, as a person at the keyboard.
        median = by(window, "table cell", "Median, 10 years")
        changed = []
        pyatspi.Registry.registerEventListener(
            lambda e: changed.append(e.source.name if e.source else None),
            "object:property-change:accessible-value")
        funds = by(window, "text", "Initial funds")
        check(funds.queryComponent().grabFocus(), "the funds field takes the focus")
        # Keys go where the X server's focus is: wait until the window has it.
        check(reader.pump(10, lambda: window.getState().contains(pyatspi.STATE_ACTIVE) and
                          funds.getState().contains(pyatspi.STATE_FOCUSED)),
              "the window is active with the focus in the funds field")
        funds.queryEditableText().deleteText(0, funds.queryText().characterCount)
        pyatspi.Registry.generateKeyboardEvent(0, "2000", pyatspi.KEY_STRING)
        after = grid_of(cli, "--funds", "2000")
        reader.pump(10, lambda: text_of(funds) == "2000" and cells_of(window) == after)
        check(text_of(funds) == "2000", "the funds field reads 2000: %r" % text_of(funds))
        check(text_of(median) == after["Median, 10 years"],
              "the Median, 10 years cell's value is the grid's text %s: %r"
              % (after["Median, 10 years"], text_of(median)))
        check(cells_of(window) == after, "every cell reads the grid of funds 2000")
        reader.pump(1)
        check("Median, 10 years" in changed, "the cell's change came as a value change")

        # A field set through the accessibility interface is a user's edit:
        # with the funds' Lock ticked at start, the rate gives way.
        expenses = by(window, "text", "Annual Expenses")
        rate = by(window, "text", "Withdrawal rate")
        expenses.queryEditableText().setTextContents("150")
        reader.pump(5, lambda: text_of(rate) == "7.50%")
        check(text_of(rate) == "7.50%" and text_of(funds) == "2000",
              "setting the expenses to 150 over AT-SPI recomputes the rate: %r, funds %r"
              % (text_of(rate), text_of(funds)))

        # F1 opens the help window beside the calculator, Esc in it closes it
        # and leaves the calculator running.
        pyatspi.Registry.generateKeyboardEvent(XK_F1, None, pyatspi.KEY_SYM)
        reader.pump(10, lambda: len(reader.windows(app)) == 2)
        names = [w.name for w in reader.windows(app)]
        if check("kestrum: how to enter a plan and read the results" in names, "F1 opens the help window: %s" % names):
            help_window = [w for w in reader.windows(app) if w.name == "kestrum: how to enter a plan and read the results"][0]
            texts = [(c.name, text_of(c)) for c in controls(help_window)]
            check(len(texts) == 1 and texts[0][0] == "Help text" and
                  texts[0][1].startswith("Entering a plan") and
                  "145, 135, 125, 115 and 105" in texts[0][1] and "Lock" in texts[0][1],
                  "the help window reads the help text, named: %s" % [n for n, _ in texts])
            check(reader.pump(10, lambda: help_window.getState().contains(pyatspi.STATE_ACTIVE)),
                  "the help window is active")
            # The press alone: Qt's accessibility bridge holds each key event
            # until the registry has seen it, and loses (leaks) one whose
            # window is gone by then, as the release's would be.
            pyatspi.Registry.generateKeyboardEvent(ESCAPE_KEYCODE, None, pyatspi.KEY_PRESS)
            reader.pump(10, lambda: not help_window.getState().contains(pyatspi.STATE_SHOWING))
            pyatspi.Registry.generateKeyboardEvent(ESCAPE_KEYCODE, None, pyatspi.KEY_RELEASE)
            check(proc.poll() is None and
                  not help_window.getState().contains(pyatspi.STATE_SHOWING) and
                  window.getState().contains(pyatspi.STATE_SHOWING),
                  "Esc closes the help window and leaves the calculator")

        # Enter and Esc in a field leave the calculator running: a person
        # presses them after typing a number.
        funds.queryComponent().grabFocus()
        reader.pump(1)
        for keycode in (RETURN_KEYCODE, ESCAPE_KEYCODE):
            pyatspi.Registry.generateKeyboardEvent(keycode, None, pyatspi.KEY_PRESSRELEASE)
            reader.pump(1)
        check(proc.poll() is None and window.getState().contains(pyatspi.STATE_SHOWING),
              "Enter and Esc in the funds field leave kestrum running")

        # Ctrl+Q ends it; again the press alone, as the program ends.
        pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(Q_KEYCODE, None, pyatspi.KEY_PRESS)
        try:
            code = proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            code = None
        # Both keys let go once it has ended, or the server repeats the
        # held Q into the next window.
        pyatspi.Registry.generateKeyboardEvent(Q_KEYCODE, None, pyatspi.KEY_RELEASE)
        pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_RELEASE)
        check(code == 0, "Ctrl+Q ends kestrum with exit status 0: %s" % code)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    plans_on_the_command_line(reader, kestrum, cli)


def main(argv):
    if len(argv) >= 2 and argv[1] == "--inner":
        inner(*argv[2:4])
        if failures:
            print("%d checks failed" % len(failures))
            return 1
        return 0
    if len(argv) != 3:
        sys.exit(__doc__)
    return outer(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
