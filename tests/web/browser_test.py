#!/usr/bin/env python3
"""The page in a real browser: headless Chromium driven over WebDriver.

Serves the page's static files on 127.0.0.1, starts chromedriver, and checks
what a person meets: the page loads with no console error and asks nothing
of any other address; the grid of a plan in the address is what kestrum-cli
grid prints for the same options, and the chart's lines are kestrum-cli
chart's; keys typed into the fields recompute the grid as the desktop's
dialog does (a Lock's cascade typed key by key, a refused text drawn red
with what is in use, Tab's order, Enter and Esc
ending nothing, Enter pressing a focused button, F1's help); a click on a grid column charts it; the address
follows every edit and reloads to the same plan; a bad value in it is left
out with a line under the grid. It saves screenshots to look at.

    browser_test.py PAGE_DIR KESTRUM_CLI SCREENSHOT_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from webdriver import BrowserSession

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from retiree_plans import arguments, retiree_plans  # noqa: E402

PAGE_DIR, CLI, SHOTS = sys.argv[1:4] if len(sys.argv) >= 4 else ("", "", "")
del sys.argv[1:4]

# The results cells' control IDs, column by column (10 to 50 years), each
# from Survival down to Minimum, as the dialog template numbers them.
CELL_IDS = [[1009 + k] + ([1014 + r for r in range(9)] if k == 0 else
                          [1023 + 4 * r + k - 1 for r in range(9)]) for k in range(5)]
ROWS = ["Survival", "Maximum", "95%", "90%", "75%", "Median", "25%", "10%", "5%", "Minimum"]
IDC_INITIAL_FUNDS, IDC_WITHDRAWAL_RATE, IDC_ANNUAL_EXPENSES = 1000, 1001, 1002
IDC_LOCK_FUNDS, IDC_LOCK_RATE, IDC_LOCK_EXPENSES, IDC_BOND_YEARS = 1003, 1004, 1005, 1006
IDC_USE_MARGIN, IDC_MARGIN_PREMIUM, IDC_REPLENISH_BONDS, IDC_REPAY_MARGIN = 1007, 1008, 1059, 1060
IDC_EARLIEST_YEAR, IDC_PRICE_HIGH, IDC_KEEP_PACE = 1061, 1062, 1063
IDC_CHART, IDC_REAL_DOLLARS, IDC_PATH_LIST = 1100, 1106, 1107
ID_HELP = 0xE146  # the Help button's, the help command's
IDC_CHART_HORIZON_10, IDC_CHART_HORIZON_50 = 1101, 1105
IDC_HISTORY_1998, IDC_HISTORY_2026, IDC_HISTORY_FILE, IDC_OPEN_HISTORY = 1120, 1121, 1122, 1123
IDC_OPEN_PLAN, IDC_SAVE_PLAN, IDC_SAFE_RATES = 1130, 1131, 1132
IDC_SAFE_TARGET, IDC_SAFE_RATE_10, IDC_USE_FUNDS_10, IDC_SAFE_CLOSE = 1200, 1220, 1240, 1250
IDC_USE_RATE_10 = 1230
IDC_FLOWS, IDC_FLOWS_SUMMARY = 1064, 1065
IDC_FLOW_INCOME, IDC_FLOW_SPENDING, IDC_FLOW_NAME, IDC_FLOW_AMOUNT = 1310, 1311, 1312, 1313
IDC_FLOW_FIRST_YEAR, IDC_FLOW_LAST_YEAR, IDC_FLOW_FIXED = 1314, 1315, 1317
IDC_FLOW_ADD, IDC_FLOW_REMOVE, IDC_FLOW_FEE, IDC_FLOWS_CLOSE, IDC_FLOW_LIST = 1320, 1322, 1323, 1324, 1330
# A history of the user's own: the rows after 1997 that the built-in 1871-2026
# history adds, as a file.
HISTORY_FILE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", "res",
                                             "market-history-1998-2026.csv"))

# The widths the page is held to, in CSS pixels, with the screen's pixels
# per CSS pixel and whether the calculator shows in one column there: a
# phone, a small tablet, the widest page of one column, a small laptop, a
# common laptop, a wide screen, and a 1366-pixel screen at 150% and 200%
# zoom.
PAGE_WIDTHS = [(390, 1, True), (600, 1, True), (760, 1, True), (1024, 1, False), (1366, 1, False),
               (1920, 1, False), (910, 1.5, True), (683, 2, True)]
SCREENSHOT_WIDTHS = {(390, 1): "page-390.png", (1024, 1): "page-1024.png",
                     (1920, 1): "page-1920.png", (683, 2): "page-683-at-200-percent.png"}
# What a person cannot use in a dialog (the calculator's, or the one
# shown at arguments[1]), each said in a line:
# two controls' boxes that overlap (by more than half a pixel), a control
# outside the page, a page that scrolls sideways, and in one column a text
# under 14 pixels or a box a finger taps (with the text that clicks it)
# under 32 pixels either way; a label drawn smaller than its dialog's font.
# Also the grid's text size.
LAYOUT_PROBLEMS = """
const oneColumn = arguments[0];
const dialog = document.querySelectorAll('section.dialog')[arguments[1] ?? 0];
const page = document.documentElement.clientWidth;
const visible = (e) => e.getClientRects().length > 0;
const controls = [...dialog.querySelectorAll('.control')].filter(visible);
const name = (e) => e.dataset.controlId ?? e.querySelector('[data-control-id]')?.dataset.controlId ??
                    JSON.stringify(e.textContent.trim());
const box = (e) => e.getBoundingClientRect();
const problems = [];
controls.forEach((a, i) => controls.slice(i + 1).forEach((b) => {
  const p = box(a), q = box(b);
  if (Math.min(p.right, q.right) - Math.max(p.left, q.left) > 0.5 &&
      Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top) > 0.5) {
    problems.push(`${name(a)} overlaps ${name(b)}`);
  }
}));
for (const e of controls) {
  const r = box(e);
  if (r.left < -0.5 || r.right > page + 0.5 || r.top + scrollY < -0.5) problems.push(`${name(e)} outside the page`);
}
if (document.documentElement.scrollWidth > page) problems.push('the page scrolls sideways');
// A label's text is the template's, its box made for it: none is drawn
// smaller than the dialog's font (an access key's mark takes no room).
for (const e of dialog.querySelectorAll('label.static')) {
  if (visible(e) && e.style.fontSize) problems.push(`${name(e)} drawn at ${e.style.fontSize}`);
}
const pixels = (e) => parseFloat(getComputedStyle(e).fontSize) * e.currentCSSZoom;
if (oneColumn) {
  for (const e of [dialog, ...dialog.querySelectorAll('*')].filter(visible)) {
    const text = e.tagName === 'INPUT' ? e.type === 'text' && e.value :
                 [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
    if (text && pixels(e) < 14) problems.push(`${name(e)}: text of ${pixels(e)} pixels`);
  }
  for (const e of controls.filter((c) => c.matches('input, button, label.button, .listview, canvas'))) {
    const input = e.matches('label.button') ? e.querySelector('input') : e;
    const boxes = [e, ...dialog.querySelectorAll(`label.static[for="${input.id}"]`)].map(box);
    const width = Math.max(...boxes.map((r) => r.right)) - Math.min(...boxes.map((r) => r.left));
    const height = Math.max(...boxes.map((r) => r.bottom)) - Math.min(...boxes.map((r) => r.top));
    if (width < 32 || height < 32) problems.push(`${name(e)}: tapped in ${width} x ${height} pixels`);
  }
}
const cell = dialog.querySelector('output.static');
return {problems, cellPixels: cell && pixels(cell)};
"""

KEY_TAB, KEY_SHIFT, KEY_ENTER, KEY_ESCAPE = "\ue004", "\ue008", "\ue007", "\ue00c"
KEY_F1, KEY_CONTROL, KEY_BACKSPACE = "\ue031", "\ue009", "\ue003"
KEY_F10, KEY_ALT = "\ue03a", "\ue00a"


def calculator_tab_order():
    """The calculator's Tab order from the funds, as tests/fixtures/tab_order.h
    gives it to every host's test: each radio group by its first choice."""
    path = os.path.join(os.path.dirname(__file__), "..", "fixtures", "tab_order.h")
    with open(path, encoding="utf-8") as header:
        body = re.search(r"kCalculatorTabOrder\[\] = \{(.*?)\};", header.read(), re.S).group(1)
    return [globals()[name] for name in re.findall(r"\b(ID\w+)", body)]


def control(control_id):
    """A control of the calculator's dialog (the first dialog) by its ID."""
    return f'section.dialog [data-control-id="{control_id}"]'


def cli(*args):
    return subprocess.run([CLI, *args], check=True, capture_output=True, text=True).stdout


def cli_grid(*args):
    """kestrum-cli grid's text table as the page's fifty cells: the texts of
    each horizon's column, empty for one it says has no start years."""
    lines = cli(*args).splitlines()
    header = next(i for i, line in enumerate(lines) if line.strip().endswith("years"))
    years = [int(y) for y in re.findall(r"(\d+) years", lines[header])]
    grid = {y: [""] * 10 for y in (10, 20, 30, 40, 50)}
    for r, line in enumerate(lines[header + 1:header + 11]):
        cells = line.split()
        assert cells[0] == ROWS[r], line
        for y, text in zip(years, cells[1:]):
            grid[y][r] = grouped(text)
    return [grid[y] for y in (10, 20, 30, 40, 50)]


def grouped(text):
    """kestrum-cli's plain money text in the page's digit groups: $-1732523
    is $-1,732,523 there."""
    match = re.match(r"(\$-?)(\d+)$", text)
    return match.group(1) + "{:,}".format(int(match.group(2))) if match else text


def query_of(args):
    parts, i = [], 0
    while i < len(args):
        name = args[i][2:]
        if name.startswith("no-"):
            parts.append(name)
        else:
            i += 1
            parts.append(f"{name}={urllib.parse.quote(args[i])}")
        i += 1
    return "&".join(parts)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = BrowserSession(PAGE_DIR)
        cls.browser = cls.session.browser
        cls.origin = cls.session.origin

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kestrum-page-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        # Whatever a test did, the page wrote no error to its console.
        severe = [e for e in self.browser.console() if e.get("level") == "SEVERE"]
        self.assertEqual(severe, [])

    def open(self, query=""):
        self.browser.go(f"{self.origin}/{'?' + query if query else ''}")
        self.browser.wait("return document.body.dataset.ready === 'true'")

    def shown_grid(self):
        return self.browser.run(
            "return arguments[0].map(column => column.map(id => document.querySelector("
            "`section.dialog [data-control-id='${id}']`).textContent))", CELL_IDS)

    def value(self, control_id):
        return self.browser.run("return document.querySelector(arguments[0]).value",
                                control(control_id))

    def address(self):
        return self.browser.run("return location.search")

    def test_loads_with_no_console_error_and_asks_no_other_address(self):
        self.open()
        entries = self.browser.console()
        self.assertEqual([e for e in entries if e.get("level") == "SEVERE"], [])
        resources = self.browser.run(
            "return performance.getEntriesByType('resource').map(r => r.name)")
        self.assertTrue(resources)
        for name in resources:
            self.assertTrue(name.startswith(self.origin + "/"), name)
        self.assertEqual(self.shown_grid(), cli_grid())
        self.assertEqual(self.value(IDC_INITIAL_FUNDS), "$1,000")
        self.assertEqual(self.value(IDC_WITHDRAWAL_RATE), "5.00%")
        self.assertEqual(self.address(), "")
        # Screen readers name the controls as the desktop's dialog manager
        # does: an edit by the label before it, a box by the text beside it.
        label_of = "return document.querySelector(arguments[0]).labels[0].textContent"
        self.assertEqual(self.browser.run(label_of, control(IDC_INITIAL_FUNDS)), "Initial funds")
        self.assertEqual(self.browser.run(label_of, control(IDC_LOCK_EXPENSES)), "Lock")
        self.assertEqual(self.browser.run(
            "return document.querySelector(arguments[0]).getAttribute('aria-label')",
            control(CELL_IDS[2][5])), "Median, 30 years")
        # The page opens on 1871-2026, as kestrum-cli does.
        self.assertIn("30 years: 105 of 125 start years lasted", self.browser.run(
            "return document.querySelector(arguments[0]).getAttribute('aria-label')",
            control(1100)))
        self.browser.screenshot(os.path.join(SHOTS, "page.png"))

    def test_a_loading_line_until_the_calculator_is_ready_and_why_when_it_cannot_be(self):
        self.open()
        self.assertEqual(self.browser.run(
            "const e = document.getElementById('loading'); return [e.textContent, e.hidden]"),
            ["Loading the calculator\u2026", True])
        # The module blocked, as a failed download leaves it: the line gives
        # way to the reason.
        cdp = lambda cmd, params: self.browser.command("POST", "/goog/cdp/execute",
                                                       {"cmd": cmd, "params": params})
        cdp("Network.enable", {})
        cdp("Network.setBlockedURLs", {"urls": ["*.wasm"]})
        try:
            self.browser.go(f"{self.origin}/")
            self.browser.wait("return !document.getElementById('unsupported').hidden")
            shown = self.browser.run(
                "return [document.getElementById('loading').hidden,"
                " document.getElementById('unsupported').textContent]")
            self.assertTrue(shown[0])
            self.assertTrue(shown[1].startswith("The calculator could not start"), shown[1])
            self.browser.screenshot(os.path.join(SHOTS, "page-not-loaded.png"))
        finally:
            cdp("Network.setBlockedURLs", {"urls": []})
            self.browser.console()  # the blocked download's errors, meant here
        self.open()

    def test_a_plan_in_the_address_shows_kestrum_clis_grid_and_chart(self):
        plans = [["--funds", "2000", "--rate", "4"],
                 ["--funds", "1500000", "--expenses", "61234.5", "--bond-years", "3"],
                 ["--rate", "3.5", "--margin-premium", "0.5", "--trigger", "high", "--no-repay"],
                 ["--no-margin", "--no-replenish", "--earliest", "1960"],
                 ["--earliest", "1985", "--rate", "7.25"]]
        for args in plans:
            with self.subTest(args=args):
                self.open(query_of(args))
                self.assertEqual(self.shown_grid(), cli_grid(*args))
                svg = cli(*args, "chart", "--horizon", "30", "--output", "-")
                native = sorted([int(y), float(v)] for y, v in re.findall(
                    r'data-start-year="(\d+)" data-final-value="([^"]+)"', svg))
                shown = self.browser.run("return kestrum.pageFigures()")
                self.assertEqual(shown["horizon"], 30)
                self.assertEqual(shown["chart"], native)
                # The address, reloaded, gives the same grid.
                address = self.address()
                self.open(address[1:])
                self.assertEqual(self.shown_grid(), cli_grid(*args))
                self.assertEqual(self.address(), address)

    def test_typed_keys_recompute_the_grid_as_the_dialog_does(self):
        self.open()
        # The funds' text is selected when the page opens: typing replaces it.
        self.browser.type(control(IDC_INITIAL_FUNDS), "2000")
        self.assertEqual(self.value(IDC_ANNUAL_EXPENSES), "$100")
        self.assertEqual(self.shown_grid(), cli_grid("--funds", "2000"))
        self.assertEqual(self.address(), "?funds=2000")
        # Tab goes to the funds' Lock, then to the expenses below them.
        self.browser.keys(KEY_TAB)
        self.assertEqual(self.browser.run("return document.activeElement.dataset.controlId"),
                         str(IDC_LOCK_FUNDS))
        self.browser.keys(KEY_TAB)
        self.assertEqual(self.browser.run("return document.activeElement.dataset.controlId"),
                         str(IDC_ANNUAL_EXPENSES))
        # With the expenses locked each key of the funds comes back through
        # the rate as a "$" text, the caret left at its end; the next key,
        # typed after the "$", still counts.
        self.browser.click(control(IDC_LOCK_EXPENSES))
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        for key, shown in [("3", "$3"), ("0", "$30"), ("0", "$300"), ("0", "$3,003")]:
            self.browser.type(control(IDC_INITIAL_FUNDS), key)
            self.assertEqual(self.value(IDC_INITIAL_FUNDS), shown)
            self.assertEqual(self.browser.run(
                "const e = document.querySelector(arguments[0]);"
                "return [e.selectionStart, e.selectionEnd]", control(IDC_INITIAL_FUNDS)),
                [len(shown), len(shown)])
        self.assertEqual(self.value(IDC_WITHDRAWAL_RATE), "3.33%")
        funds = repr(100 * 100 / 3.33)
        self.assertEqual(self.shown_grid(), cli_grid("--funds", funds, "--expenses", "100"))
        # The address holds the Lock ticked too.
        self.assertEqual(self.address(), f"?funds={funds}&rate=3.33&lock-expenses")
        # A refused text is drawn red and its tooltip says what is in use.
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        self.browser.type(control(IDC_INITIAL_FUNDS), "x")
        refused = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "return [getComputedStyle(e).color, e.title]", control(IDC_INITIAL_FUNDS))
        self.assertEqual(refused, ["rgb(192, 0, 0)", "Not a number: the results are for $3,003"])
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        self.browser.type(control(IDC_INITIAL_FUNDS), "3")
        self.assertEqual(self.browser.run("return document.querySelector(arguments[0]).title",
                                          control(IDC_INITIAL_FUNDS)), "")
        self.browser.type(control(IDC_INITIAL_FUNDS), "003")
        # A refused text changes nothing.
        before = self.shown_grid()
        self.browser.type(control(IDC_BOND_YEARS), "x")
        self.assertEqual(self.value(IDC_BOND_YEARS), "2x")
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_EARLIEST_YEAR))
        self.browser.type(control(IDC_EARLIEST_YEAR), "abc")
        self.assertEqual(self.shown_grid(), before)
        # Enter and Esc in a field leave the calculator and its plan be.
        self.browser.keys(KEY_ENTER)
        self.browser.keys(KEY_ESCAPE)
        self.assertEqual(self.browser.run("return document.querySelectorAll('section.dialog').length"), 1)
        self.assertEqual(self.shown_grid(), before)
        # Esc on "Open history..." does nothing; Enter presses it, and Esc
        # then closes the picker's prompt.
        self.browser.run("document.querySelector(arguments[0]).focus()", control(IDC_OPEN_HISTORY))
        self.browser.keys(KEY_ESCAPE)
        self.assertIsNone(self.browser.run("return document.getElementById('kestrum-open-file')"))
        self.browser.keys(KEY_ENTER)
        self.browser.wait("return document.getElementById('kestrum-open-file') !== null")
        self.browser.keys(KEY_ESCAPE)
        self.browser.wait("return document.getElementById('kestrum-open-file') === null")
        self.assertEqual(self.browser.run("return document.querySelectorAll('section.dialog').length"), 1)
        self.assertEqual(self.shown_grid(), before)
        self.browser.screenshot(os.path.join(SHOTS, "page-typed.png"))

    def test_a_typed_text_reaches_the_layer_as_utf8(self):
        # "1é" typed over the selected years in bonds: the layer holds the
        # UTF-8 every host hands it (read here as UTF-8, so that any other
        # bytes would not read "é"), the field keeps it as typed, refused,
        # and the plan the last text it took.
        self.open()
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_BOND_YEARS))
        self.browser.type(control(IDC_BOND_YEARS), "1\u00e9")
        self.assertEqual(self.value(IDC_BOND_YEARS), "1\u00e9")
        self.assertEqual(self.browser.run("return kestrum.controlText(arguments[0])", IDC_BOND_YEARS),
                         "1\u00e9")
        self.assertIn("bond-years=1", self.address())

    def focused(self):
        return int(self.browser.run("return document.activeElement.dataset.controlId ?? 0"))

    def tab_stops(self):
        """The shared Tab order as the page now stands: each radio group at its
        checked choice."""
        return self.browser.run("""
            return arguments[0].map((id) => {
              const e = document.querySelector(`section.dialog [data-control-id="${id}"]`);
              const group = e && [...document.querySelectorAll('[role=radiogroup]')].find(
                  (g) => (g.getAttribute('aria-owns') ?? '').split(' ').includes(e.id));
              const checked = group && group.getAttribute('aria-owns').split(' ')
                  .map((owned) => document.getElementById(owned)).find((r) => r && r.checked);
              return checked ? Number(checked.dataset.controlId) : id;
            })""", calculator_tab_order())

    def test_tab_follows_the_screen_and_the_chart_takes_its_keys(self):
        self.open()
        stops = self.tab_stops()
        self.assertEqual(stops[0], IDC_INITIAL_FUNDS)
        tabs = []
        for _ in stops:
            self.browser.keys(KEY_TAB)
            tabs.append(self.focused())
        self.assertEqual(tabs, stops[1:] + stops[:1])
        # Shift+Tab goes back the same way, round to the funds again.
        backs = []
        for _ in stops:
            self.browser.keys(KEY_SHIFT, KEY_TAB)
            backs.append(self.focused())
        self.assertEqual(backs, stops[::-1])
        # The groups stand at their checked choices: the sell signal at
        # keep pace, the history at the built-in one, the chart at 30 years.
        self.assertEqual([stops[12], stops[13], stops[14], stops[16]],
                         [IDC_KEEP_PACE, IDC_FLOWS, IDC_HISTORY_2026, IDC_CHART_HORIZON_50 - 2])
        # The sell signal's group: Up checks the other choice.
        for _ in range(12):
            self.browser.keys(KEY_TAB)
        self.assertEqual(self.focused(), IDC_KEEP_PACE)
        self.browser.keys("\ue013")  # Up
        self.assertEqual(self.focused(), IDC_PRICE_HIGH)
        self.assertTrue(self.browser.run("return document.querySelector(arguments[0]).checked",
                                         control(IDC_PRICE_HIGH)))
        # The chart: Right makes the first start year's line bold, Enter
        # lists it, Esc clears it and the page stays.
        self.browser.run("document.querySelector(arguments[0]).focus()", control(IDC_REAL_DOLLARS))
        self.browser.keys(KEY_TAB)
        self.assertEqual(self.focused(), IDC_CHART)
        self.browser.screenshot(os.path.join(SHOTS, "page-chart-focused.png"))
        self.browser.keys("\ue014")  # Right
        self.browser.keys(KEY_ENTER)
        rows = "return [...document.querySelectorAll(arguments[0] + ' tbody tr')].map(r => r.cells[0].innerText)"
        listed = self.browser.run(rows, control(IDC_PATH_LIST))
        self.assertEqual(len(listed), 30)
        self.assertEqual(listed[0], "1871")
        self.browser.screenshot(os.path.join(SHOTS, "page-chart-keys.png"))
        self.browser.keys(KEY_ESCAPE)
        self.assertEqual(self.browser.run(rows, control(IDC_PATH_LIST)), [])
        self.assertEqual(self.focused(), IDC_CHART)
        self.assertEqual(self.browser.run("return document.querySelectorAll('section.dialog').length"), 1)
    def test_alt_with_a_texts_underlined_letter_reaches_its_control(self):
        self.open()
        underlined = self.browser.run(
            "return [...document.querySelectorAll('section.dialog u.access-key')]"
            ".map(u => u.textContent.toLowerCase())")
        self.assertEqual(sorted(underlined), sorted(set(underlined)))
        self.assertIn("i", underlined)
        # Fields: the focus with the whole text selected.
        for key, field in (("w", IDC_WITHDRAWAL_RATE), ("i", IDC_INITIAL_FUNDS),
                           ("e", IDC_EARLIEST_YEAR)):
            self.browser.keys(KEY_ALT, key)
            self.assertEqual(self.focused(), field, key)
            start, end, length = self.browser.run(
                "const e = document.querySelector(arguments[0]);"
                "return [e.selectionStart, e.selectionEnd, e.value.length]", control(field))
            self.assertEqual((start, end), (0, length), key)
        checked = lambda box: self.browser.run(
            "return document.querySelector(arguments[0]).checked", control(box))
        margin_label = self.browser.run(
            "return `label.static[for=\"${document.querySelector(arguments[0]).id}\"]`",
            control(IDC_USE_MARGIN))
        outline = lambda: self.browser.run(
            "return getComputedStyle(document.querySelector(arguments[0])).outlineStyle",
            margin_label)
        # Boxes: clicked once, by the layer alone; the text-less margin box's
        # cue is around its label.
        for key, box in (("u", IDC_USE_MARGIN), ("d", IDC_REAL_DOLLARS)):
            was = checked(box)
            self.browser.keys(KEY_ALT, key)
            self.assertEqual(self.focused(), box, key)
            self.assertNotEqual(checked(box), was, key)
            if box == IDC_USE_MARGIN:
                self.assertEqual(outline(), "dotted")
                self.browser.screenshot(os.path.join(SHOTS, "page-access-keys.png"))
        self.assertEqual(outline(), "none")
        self.browser.keys(KEY_ALT, "5")
        self.assertEqual(self.focused(), IDC_PRICE_HIGH)
        self.assertTrue(checked(IDC_PRICE_HIGH))
        # The path list, by its label's key.
        self.browser.keys(KEY_ALT, "p")
        self.assertEqual(self.focused(), IDC_PATH_LIST)

    def test_the_safe_rates_keys(self):
        # Over 1871-2026, the page's history: Alt+R opens it, the focus in
        # its target; Alt+A the target, its text selected; Alt+3 the 30-year
        # row's "Use rate", unpressed until Space; Tab its "Use funds"; Esc
        # closes it.
        self.open()
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        rate_before = self.value(IDC_WITHDRAWAL_RATE)
        self.browser.keys(KEY_ALT, "r")
        self.browser.wait(f"return {visible}.length === 2")
        # It opens with the focus in its target, as the layer puts it.
        self.assertEqual(self.focused(), IDC_SAFE_TARGET)
        self.browser.keys(KEY_ALT, "a")
        self.assertEqual(self.focused(), IDC_SAFE_TARGET)
        self.assertEqual(self.browser.run(
            "const e = document.activeElement; return [e.selectionStart, e.selectionEnd]"), [0, 3])
        self.browser.keys("9")
        self.browser.keys("5")
        self.assertEqual(self.value(IDC_SAFE_TARGET), "95")
        self.browser.keys(KEY_ALT, "3")
        self.assertEqual(self.focused(), IDC_USE_RATE_10 + 2)
        self.assertEqual(self.value(IDC_WITHDRAWAL_RATE), rate_before)
        rate = self.browser.run("return document.querySelector(arguments[0]).textContent",
                                control(IDC_SAFE_RATE_10 + 2))
        self.browser.keys(" ")
        self.assertEqual(self.value(IDC_WITHDRAWAL_RATE), rate)
        self.browser.keys(KEY_TAB)
        self.assertEqual(self.focused(), IDC_USE_FUNDS_10 + 2)
        self.browser.keys(KEY_ESCAPE)
        self.browser.wait(f"return {visible}.length === 1")

    def test_funds_then_expenses_in_digit_groups_give_that_plan(self):
        # A new user's first minutes: the funds, then the expenses, typed as
        # people write them. The funds' Lock, ticked at start, keeps the
        # funds and moves the rate.
        self.open()
        self.assertTrue(self.browser.run("return document.querySelector(arguments[0]).checked",
                                         control(IDC_LOCK_FUNDS)))
        self.browser.type(control(IDC_INITIAL_FUNDS), "1,000,000")
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_ANNUAL_EXPENSES))
        self.browser.type(control(IDC_ANNUAL_EXPENSES), "40,000")
        self.assertEqual(self.value(IDC_INITIAL_FUNDS), "1,000,000")
        self.assertEqual(self.value(IDC_WITHDRAWAL_RATE), "4.00%")
        self.assertEqual(self.shown_grid(),
                         cli_grid("--funds", "1000000", "--expenses", "40000"))
        # The address as a person writes the plan, not 1e%2B06.
        self.assertEqual(self.address(), "?funds=1000000&rate=4")
        # The card's title is the program's name.
        self.assertEqual(self.browser.run(
            "return document.querySelector('section.dialog header.caption span').textContent"),
            "kestrum")
        # More than a number in the text: refused whole, drawn red, and its
        # tooltip says why. Typed key by key, "1.000" before it was taken.
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        self.browser.type(control(IDC_INITIAL_FUNDS), "1.000.000")
        refused = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "return [getComputedStyle(e).color, e.title]", control(IDC_INITIAL_FUNDS))
        self.assertEqual(refused, ["rgb(192, 0, 0)",
                                   "Not a number as a whole: the results are for $1"])
        self.browser.screenshot(os.path.join(SHOTS, "page-first-minutes.png"))

    def names_by_label(self, element_ids):
        """The elements' names for screen readers, each checked to be there
        and not its tooltip's text."""
        names = {}
        for element_id in element_ids:
            name = self.browser.accessible_name(f"[id='{element_id}']")
            title = self.browser.run("const e = document.getElementById(arguments[0]);"
                                     "return (e.closest('label.button') ?? e).title", element_id)
            self.assertTrue(name, element_id)
            self.assertNotEqual(name, title, element_id)
            names[element_id] = name
        return names

    def test_every_control_is_named_by_its_label_and_one_status_line_speaks(self):
        self.open("history=2026")
        # Every control's name, none its tooltip's; the three Lock boxes say
        # what they lock.
        ids = self.browser.run(
            "return [...document.querySelectorAll('section.dialog [data-control-id]')]"
            ".filter(e => !e.closest('[hidden]') && e.matches('input, button, canvas, output'))"
            ".map(e => e.id)")
        self.assertGreater(len(ids), 70)
        names = {self.browser.run("return document.getElementById(arguments[0]).dataset.controlId",
                                  element_id): name
                 for element_id, name in self.names_by_label(ids).items()}
        self.assertEqual([names[str(i)] for i in (IDC_LOCK_FUNDS, IDC_LOCK_EXPENSES, IDC_LOCK_RATE)],
                         ["Lock initial funds", "Lock annual expenses", "Lock withdrawal rate"])
        self.assertEqual(names[str(IDC_KEEP_PACE)], "Funds keep pace with spending")
        # The radio groups are named, each owning its buttons.
        groups = self.browser.run(
            "return [...document.querySelectorAll('[role=radiogroup]')].map(g => [g.getAttribute('aria-label'),"
            " g.getAttribute('aria-owns').split(' ').map(id => document.getElementById(id).dataset.controlId)])")
        self.assertEqual(sorted(groups), sorted([
            ["Sells stocks to buy bonds or reduce margin when", [str(IDC_PRICE_HIGH), str(IDC_KEEP_PACE)]],
            ["History", [str(IDC_HISTORY_1998), str(IDC_HISTORY_2026), str(IDC_HISTORY_FILE)]],
            ["Years charted", [str(IDC_CHART_HORIZON_50 - k) for k in range(4, -1, -1)]]]))
        # The cells are quiet; one polite status line tells the charted
        # horizon's survival, and follows a change.
        self.assertEqual(self.browser.run(
            "return [...document.querySelectorAll('output')].filter(o => o.getAttribute('aria-live') !== 'off').length"), 0)
        # (The address's notes under the grid, empty here, are a status too.)
        status = "return [...document.querySelectorAll('[role=status], [aria-live=polite]')]" \
                 ".filter(e => !e.hidden && e.getAttribute('aria-live') !== 'off' && e.id !== 'address-notes')" \
                 ".map(e => e.textContent)"
        survival = cli_grid("--history", "2026")[2][0]
        self.assertEqual(self.browser.run(status), [f"30 years: {survival} of 125 start years lasted"])
        self.browser.type(control(IDC_INITIAL_FUNDS), "2000")
        self.browser.click(control(IDC_CHART_HORIZON_50))
        survival = cli_grid("--history", "2026", "--funds", "2000")[4][0]
        self.assertEqual(self.browser.run(status), [f"50 years: {survival} of 105 start years lasted"])

    def test_in_start_year_dollars_the_grid_is_kestrum_cli_grid_real(self):
        self.open("rate=4")
        line = ("return [...document.querySelectorAll('section.dialog *')]"
                ".find(e => e.children.length === 0 && e.tagName !== 'INPUT' && "
                "e.textContent.endsWith('-year dollars') &&"
                " !e.closest('label')?.querySelector('input'))?.textContent")
        self.assertEqual(self.browser.run(line), "In final-year dollars")
        nominal = self.shown_grid()
        self.browser.click(control(IDC_REAL_DOLLARS))
        self.assertEqual(self.browser.run(line), "In start-year dollars")
        self.assertEqual(self.shown_grid(), cli_grid("--rate", "4", "grid", "--real"))
        self.assertEqual([c[0] for c in self.shown_grid()], [c[0] for c in nominal])
        self.browser.screenshot(os.path.join(SHOTS, "page-start-year-dollars.png"))
        self.browser.click(control(IDC_REAL_DOLLARS))
        self.assertEqual(self.shown_grid(), nominal)

    def test_a_click_on_a_grid_column_charts_it(self):
        self.open()
        self.browser.click(control(CELL_IDS[4][5]))
        self.assertEqual(self.browser.run("return kestrum.pageFigures().horizon"), 50)
        self.assertTrue(self.browser.run("return document.querySelector(arguments[0]).checked",
                                         control(IDC_CHART_HORIZON_50)))
        svg = cli("chart", "--horizon", "50", "--output", "-")
        native = sorted([int(y), float(v)] for y, v in re.findall(
            r'data-start-year="(\d+)" data-final-value="([^"]+)"', svg))
        self.assertEqual(self.browser.run("return kestrum.pageFigures().chart"), native)

    def test_a_click_on_a_line_lists_its_path_as_kestrum_cli_path_does(self):
        self.open("rate=4.5")
        path_list = control(1107)
        # Before a click: the headings, and the list says what to do.
        empty = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "return [e.querySelectorAll('th').length, e.querySelector('.empty').innerText,"
            "        e.querySelectorAll('tbody tr').length]", path_list)
        self.assertEqual(empty, [7, "Click a line in the chart to list its years", 0])
        chart = control(1100)
        # Clicks along the chart's middle until one lands on a line.
        for x in range(60, 400, 7):
            self.browser.click_at(chart, x, 120)
            year = self.browser.run("return kestrum.pageFigures().selectedYear")
            if year:
                break
        self.assertTrue(year, "no click landed on a line")
        shown = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "return [...e.querySelectorAll('tr')].map(r => [...r.cells].map(c => c.innerText))",
            path_list)
        self.assertEqual(shown[0], ["Year", "Signal", "Stocks", "Bonds", "Margin debt",
                                    "Next expenses", "Net worth"])
        native = cli("--rate", "4.5", "path", "--start", str(year), "--horizon", "30")
        rows = [[grouped(cell) for cell in line.split()] for line in native.splitlines()
                if re.match(r"^\d{4} ", line)]
        self.assertEqual(len(rows), 30)
        self.assertEqual(shown[1:], rows)
        final = grouped(re.search(r"Final value: (\S+)", native).group(1))
        self.assertEqual(shown[-1][6], final)
        caption = self.browser.run("return document.getElementById("
                                   "document.querySelector(arguments[0] + ' table')"
                                   ".getAttribute('aria-labelledby')).innerText", path_list)
        self.assertTrue(caption.startswith(f"Path: Start {year} with $1,000, 30 years: final {final}"),
                        caption)
        # Every column in view without scrolling sideways, the figures
        # right-aligned, and the header in place as the rows scroll.
        layout = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "const top = e.querySelector('th').getBoundingClientRect().top;"
            "e.scrollTop = e.scrollHeight;"
            "return [e.scrollWidth <= e.clientWidth, e.scrollTop > 0,"
            "        e.querySelector('th').getBoundingClientRect().top === top,"
            "        getComputedStyle(e.querySelector('tbody td:last-child')).textAlign,"
            "        Math.floor(e.clientHeight / e.querySelector('tbody tr').offsetHeight)]",
            path_list)
        self.assertEqual(layout[:4], [True, True, True, "right"])
        self.assertGreaterEqual(layout[4], 8)
        # Ctrl+C in the list, and "Copy path" from its menu: the headings,
        # then kestrum-cli path's CSV figures, tab-separated.
        csv = cli("--rate", "4.5", "path", "--start", str(year), "--horizon", "30", "--format", "csv")
        expected = ["\t".join(shown[0])] + [line.replace(",", "\t") for line in csv.splitlines()[1:]]
        self.browser.run("document.querySelector(arguments[0]).focus()", path_list)
        self.browser.run("kestrum.host.lastClipboardText = ''")
        self.browser.keys(KEY_CONTROL, "c")
        self.assertEqual(self.browser.run("return kestrum.host.lastClipboardText").splitlines(), expected)
        self.browser.run("kestrum.host.lastClipboardText = ''")
        self.browser.right_click(path_list)
        self.browser.wait("return document.querySelector('.menu') !== null")
        self.assertEqual(self.browser.run(
            "return [...document.querySelectorAll('.menu button')].map(b => b.innerText)"), ["Copy path"])
        self.browser.click(".menu button")
        self.assertEqual(self.browser.run("return kestrum.host.lastClipboardText").splitlines(), expected)

    def select_a_line(self):
        """Clicks along the chart's middle until one lands on a line; the
        start year selected."""
        for x in range(60, 400, 7):
            self.browser.click_at(control(IDC_CHART), x, 120)
            year = self.browser.run("return kestrum.pageFigures().selectedYear")
            if year:
                return year
        self.fail("no click landed on a line")

    def test_a_plan_with_flows_lists_kestrum_cli_paths_income_and_withdrawal_over_1871_to_2026(self):
        options = ["--history", "2026", "--funds", "1000000", "--expenses", "40000",
                   "--spending", "15000,1-12,fixed,Mortgage", "--income", "200000,15,fixed"]
        self.open(query_of(options))
        path_list = control(IDC_PATH_LIST)
        year = self.select_a_line()
        for real in (False, True):
            with self.subTest(real=real):
                if real:
                    self.browser.click(control(IDC_REAL_DOLLARS))
                self.assertEqual(self.browser.run("return kestrum.pageFigures().selectedYear"), year)
                shown = self.browser.run(
                    "const e = document.querySelector(arguments[0]);"
                    "return [...e.querySelectorAll('tr')].map(r => [...r.cells].map(c => c.innerText))",
                    path_list)
                # kestrum-cli path's table, its money in the list's digit
                # groups.
                path = [*options, "path", "--start", str(year), "--horizon", "30",
                        *(["--real"] if real else [])]
                native = cli(*path).splitlines()
                header = next(line for line in native if line.startswith("Year "))
                self.assertEqual(shown[0], re.split(r"  +", header.strip()))
                unit = f" ({year} $)" if real else ""
                self.assertEqual(shown[0][2:4], ["Income" + unit, "Withdrawal" + unit])
                rows = [[grouped(cell) for cell in line.split()] for line in native
                        if re.match(r"^\d{4} ", line)]
                self.assertEqual(len(shown), 31)
                self.assertEqual(shown[1:], rows)
                # Ctrl+C in the list: the headings, then its CSV's figures.
                csv = cli(*path, "--format", "csv").splitlines()
                self.browser.run("document.querySelector(arguments[0]).focus()", path_list)
                self.browser.run("kestrum.host.lastClipboardText = ''")
                self.browser.keys(KEY_CONTROL, "c")
                self.assertEqual(
                    self.browser.run("return kestrum.host.lastClipboardText").splitlines(),
                    ["\t".join(shown[0])] + [line.replace(",", "\t") for line in csv[1:]])
                # Every text whole in its cell, and no scrolling sideways, on
                # a screen of 96 dpi and of 150%.
                cdp = lambda cmd, params: self.browser.command(
                    "POST", "/goog/cdp/execute", {"cmd": cmd, "params": params})
                for scale in (1, 1.5):
                    cdp("Emulation.setDeviceMetricsOverride",
                        {"width": 1200, "height": 900, "deviceScaleFactor": scale, "mobile": False})
                    cut = self.browser.run(
                        "const e = document.querySelector(arguments[0]);"
                        "return [...e.querySelectorAll('th, td')]"
                        ".filter(c => c.scrollWidth > c.clientWidth).map(c => c.innerText)",
                        path_list)
                    self.assertEqual(cut, [], f"at {scale * 100:.0f}%")
                    self.assertTrue(self.browser.run(
                        "const e = document.querySelector(arguments[0]);"
                        "return e.scrollWidth <= e.clientWidth", path_list))
                    self.browser.screenshot(os.path.join(
                        SHOTS, f"page-path-flows-{'real' if real else 'nominal'}-{scale * 100:.0f}.png"))
                cdp("Emulation.clearDeviceMetricsOverride", {})

    def test_the_reference_plans_over_1871_to_2026_in_the_address(self):
        """The reference table of a retiree's plans, as the window's tests
        hold them, through the address: income=, spending= and fee= in
        kestrum-cli's own words; the grid is kestrum-cli grid's."""
        for name, options, survival30, median30, survival50 in retiree_plans():
            with self.subTest(plan=name):
                query = "&".join(f"{key}={value}" for key, value in options)
                self.open(query)
                grid = self.shown_grid()
                self.assertEqual(grid[2][0], f"{survival30}%")
                self.assertEqual(grid[2][5], grouped(f"${median30}"))
                self.assertEqual(grid[4][0], f"{survival50}%")
                self.assertEqual(grid, cli_grid(*arguments(options)))
                # The address it keeps gives the same plan again.
                self.open(self.address()[1:])
                self.assertEqual(self.shown_grid(), grid)

    def test_the_menus_copy_the_results_and_save_the_chart_as_a_download(self):
        self.open("rate=4")
        self.browser.right_click(control(CELL_IDS[2][5]))
        self.browser.wait("return document.querySelector('.menu') !== null")
        self.browser.click(".menu button")
        # The plan line, then plain numbers for a spreadsheet: kestrum-cli's
        # plan line and its CSV's figures.
        copied = self.browser.run("return kestrum.host.lastClipboardText").split("\n")
        self.assertEqual(copied[0], cli("--rate", "4").splitlines()[0])
        self.assertEqual(copied[1], "Final net worth in dollars of each path's last year")
        self.assertEqual(copied[2], "\t10 years\t20 years\t30 years\t40 years\t50 years")
        csv = cli("--rate", "4", "--format", "csv").splitlines()
        self.assertEqual(copied[3:13], [line.replace(",", "\t") for line in csv[1:11]])
        # The chart's menu: "Save image..." asks for a name, here an SVG one.
        self.browser.right_click(control(1100))
        self.browser.wait("return document.querySelectorAll('.menu button').length === 2")
        self.browser.click(".menu button:nth-of-type(2)")
        self.browser.wait("return document.querySelector('form.save') !== null")
        self.assertEqual(self.browser.run("return document.querySelector('form.save input').value"),
                         "kestrum-30-years.png")
        self.browser.run("document.querySelector('form.save input').value = 'paths.svg'")
        self.browser.click("form.save button[type=submit]")
        self.browser.wait("return kestrum.downloads.length === 1")
        download = self.browser.run("return kestrum.downloads[0]")
        self.assertEqual(download["name"], "paths.svg")
        self.assertGreater(download["size"], 10000)
        # And as a PNG.
        self.browser.right_click(control(1100))
        self.browser.wait("return document.querySelectorAll('.menu button').length === 2")
        self.browser.click(".menu button:nth-of-type(2)")
        self.browser.wait("return document.querySelector('form.save') !== null")
        self.browser.click("form.save button[type=submit]")
        self.browser.wait("return kestrum.downloads.length === 2")
        self.assertEqual(self.browser.run("return kestrum.downloads[1].name"),
                         "kestrum-30-years.png")
        # A name beyond single bytes goes through the module as typed: the
        # page's texts are UTF-8 both ways.
        self.browser.right_click(control(1100))
        self.browser.wait("return document.querySelectorAll('.menu button').length === 2")
        self.browser.click(".menu button:nth-of-type(2)")
        self.browser.wait("return document.querySelector('form.save') !== null")
        self.browser.run("document.querySelector('form.save input').value = 'Z\u00fcrich \u20ac.svg'")
        self.browser.click("form.save button[type=submit]")
        self.browser.wait("return kestrum.downloads.length === 3")
        self.assertEqual(self.browser.run("return kestrum.downloads[2].name"), "Z\u00fcrich \u20ac.svg")
        # Each under its own name only: nothing is left under the name it was
        # first written as.
        self.assertEqual(self.browser.run("return [...kestrum.module.files.files.keys()]"), [])

    def set_width(self, width, scale=1, height=900):
        """The page's width and height in CSS pixels and the screen's pixels
        per CSS pixel, as a window resized or zoomed has them: the page
        stays loaded."""
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        self.browser.wait("return innerWidth === arguments[0]", width)
        # The page hears of its new size in its next frame's rendering.
        self.browser.run("return new Promise(r => requestAnimationFrame(() => r(true)))")

    def cdp(self, cmd, params):
        return self.browser.command("POST", "/goog/cdp/execute", {"cmd": cmd, "params": params})

    def full_page_screenshot(self, name, width, scale):
        height = self.browser.run("return document.documentElement.scrollHeight")
        self.set_width(width, scale, height)
        self.browser.screenshot(os.path.join(SHOTS, name))
        self.set_width(width, scale)

    def test_over_1871_1998_at_every_width_the_controls_lie_apart_inside_the_page_and_reflow_at_once(self):
        self.open("history=1998")
        # One page for every width, resized as a person resizes or zooms:
        # the plan typed and the focus stay, and nothing loads again.
        self.browser.run("window.stillLoaded = true")
        self.browser.type(control(IDC_INITIAL_FUNDS), "250000")
        self.browser.run("document.querySelector(arguments[0]).focus()", control(IDC_ANNUAL_EXPENSES))
        grid = self.shown_grid()
        # The grid's text in the screen's pixels, by width and zoom.
        screen_pixels = {}
        try:
            for width, scale, one_column in PAGE_WIDTHS:
                with self.subTest(width=width, scale=scale):
                    self.set_width(width, scale)
                    found = self.browser.run(LAYOUT_PROBLEMS, one_column)
                    screen_pixels[(width, scale)] = found["cellPixels"] * scale
                    self.assertEqual(found["problems"], [])
                    self.assertTrue(self.browser.run("return window.stillLoaded === true"))
                    self.assertEqual(self.focused(), IDC_ANNUAL_EXPENSES)
                    self.assertEqual(self.value(IDC_INITIAL_FUNDS), "250000")
                    self.assertEqual(self.shown_grid(), grid)
                    rect = ("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                            "return [r.left, r.top, r.right, r.bottom]")
                    chart = self.browser.run(rect, control(IDC_CHART))
                    last_cell = self.browser.run(rect, control(CELL_IDS[4][9]))
                    client = self.browser.run(rect, "section.dialog .client")
                    # How large the chart shows for the size the calculator draws it at.
                    chart_shown = self.browser.run(
                        "const c = [...kestrum.host.windows.values()].find(w => w.id === arguments[0]);"
                        "return parseFloat(c.canvas.style.width) / c.rect.width", IDC_CHART)
                    if one_column:
                        # Drawn about as large as it shows, its text legible.
                        self.assertGreater(chart_shown, 0.8)
                        # The chart under the grid, at the page's width.
                        self.assertGreater(chart[1], last_cell[3])
                        self.assertGreater(chart[2] - chart[0], 0.9 * (client[2] - client[0]))
                    else:
                        self.assertEqual(chart_shown, 1)
                        # Beside the grid, the text as large as the page's,
                        # or as large as the page's width lets it be.
                        self.assertGreater(chart[0], last_cell[2])
                        self.assertTrue(abs(found["cellPixels"] - 15) < 0.5 or
                                        client[2] - client[0] > width - 40, (found, client))
                    shot = SCREENSHOT_WIDTHS.get((width, scale))
                    if shot:
                        self.full_page_screenshot(shot, width, scale)
            # A zoom of the same screen makes the text as much larger.
            for zoomed in ((910, 1.5), (683, 2)):
                self.assertGreater(screen_pixels[zoomed] / screen_pixels[(1366, 1)], 0.95 * zoomed[1])
        finally:
            self.cdp("Emulation.clearDeviceMetricsOverride", {})

    def test_at_a_phones_width_a_plan_typed_and_taps_work_over_1871_2026(self):
        self.set_width(390)
        try:
            self.open("history=1998")
            self.browser.type(control(IDC_INITIAL_FUNDS), "1,000,000")
            self.browser.run("document.querySelector(arguments[0]).select()",
                             control(IDC_ANNUAL_EXPENSES))
            self.browser.type(control(IDC_ANNUAL_EXPENSES), "40,000")
            # A tap on "1871-2026" lands on its choice, nothing lying over it.
            self.assertEqual(self.tap(control(IDC_HISTORY_2026)), str(IDC_HISTORY_2026))
            self.assertTrue(self.browser.run("return document.querySelector(arguments[0]).checked",
                                             control(IDC_HISTORY_2026)))
            self.assertEqual(self.shown_grid(),
                             cli_grid("--funds", "1000000", "--expenses", "40000"))
            # A tap on a column of the grid charts it, a tap on a horizon
            # button too.
            self.assertEqual(self.tap(control(CELL_IDS[0][3])), str(CELL_IDS[0][3]))
            self.assertEqual(self.browser.run("return kestrum.pageFigures().horizon"), 10)
            self.assertEqual(self.tap(control(IDC_CHART_HORIZON_50)), str(IDC_CHART_HORIZON_50))
            self.assertEqual(self.browser.run("return kestrum.pageFigures().horizon"), 50)
            self.browser.screenshot(os.path.join(SHOTS, "page-390-typed.png"))
            # The calculator's other windows in one column too, legible and
            # tapped as it is.
            visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
            for opener, closer, shot in [(ID_HELP, None, "page-390-help.png"),
                                         (IDC_SAFE_RATES, IDC_SAFE_CLOSE, "page-390-safe-rates.png"),
                                         (IDC_FLOWS, IDC_FLOWS_CLOSE, "page-390-flows.png")]:
                with self.subTest(opened_by=opener):
                    self.assertEqual(self.tap(control(opener)), str(opener))
                    self.browser.wait(f"return {visible}.length === 2")
                    index = self.browser.run(
                        "return [...document.querySelectorAll('section.dialog')].findIndex("
                        "d => d !== document.querySelector('section.dialog') && !d.hidden)")
                    self.assertEqual(self.browser.run(LAYOUT_PROBLEMS, True, index)["problems"], [])
                    self.browser.screenshot(os.path.join(SHOTS, shot))
                    if closer:
                        self.assertEqual(self.tap(control(closer)), str(closer))
                    else:
                        self.browser.run(f"{visible}[1].focus()")
                        self.browser.keys(KEY_ESCAPE)
                    self.browser.wait(f"return {visible}.length === 1")
            # Income typed in the flows window and its Add tapped at a
            # phone's width change the plan as a click does.
            self.assertEqual(self.tap(control(IDC_FLOWS)), str(IDC_FLOWS))
            self.browser.wait(f"return {visible}.length === 2")
            for field, text in ((IDC_FLOW_AMOUNT, "20000"), (IDC_FLOW_FIRST_YEAR, "8")):
                self.browser.run("document.querySelector(arguments[0]).select()", control(field))
                self.browser.type(control(field), text)
            self.assertEqual(self.tap(control(IDC_FLOW_ADD)), str(IDC_FLOW_ADD))
            self.assertEqual(self.tap(control(IDC_FLOWS_CLOSE)), str(IDC_FLOWS_CLOSE))
            self.browser.wait(f"return {visible}.length === 1")
            self.assertEqual(self.shown_grid(), cli_grid("--funds", "1000000", "--expenses", "40000",
                                                         "--income", "20000,8-"))
        finally:
            self.cdp("Emulation.clearDeviceMetricsOverride", {})

    def tap(self, css):
        """A finger's tap at the middle of a control's box (a check box's or
        radio button's with its text); the control the page finds there."""
        centre = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "const r = (e.closest('.control') ?? e).getBoundingClientRect();"
            "e.scrollIntoView({block: 'center'});"
            "const s = (e.closest('.control') ?? e).getBoundingClientRect();"
            "return [Math.round(s.left + s.width / 2), Math.round(s.top + s.height / 2)]", css)
        under = self.browser.run(
            "const e = document.elementFromPoint(arguments[0], arguments[1]);"
            "const c = e && e.closest('.control');"
            "return c && (c.dataset.controlId ?? c.querySelector('[data-control-id]')?.dataset.controlId)",
            *centre)
        self.browser.command("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
            "actions": [{"type": "pointerMove", "origin": "viewport", "x": centre[0], "y": centre[1]},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})
        self.browser.command("DELETE", "/actions")
        return under

    def test_a_figure_too_wide_for_its_cell_is_drawn_smaller_or_cut_in_the_middle(self):
        self.open("funds=1e9")
        cell = control(CELL_IDS[4][1])  # the 50-year maximum
        text = cli_grid("--funds", "1e9")[4][1]
        style = "return getComputedStyle(document.querySelector(arguments[0])).fontSize"
        title = "return document.querySelector(arguments[0]).title"
        self.assertEqual(self.browser.run("return document.querySelector(arguments[0]).textContent",
                                          cell), text)
        size = float(self.browser.run(style, cell)[:-2])
        self.assertLess(size, 10.6)
        self.assertGreaterEqual(size, 7)  # never below the smallest legible size
        self.assertEqual(self.browser.run(title, cell), text)
        # One the smallest legible size cannot hold (at funds of 10^12 it
        # would take 5 pixels) keeps its sign and its last digits around an
        # ellipsis; the tooltip gives it whole.
        for funds in ("1e12", "1e150"):
            self.open("funds=" + funds)
            shown = self.browser.run("return document.querySelector(arguments[0]).textContent",
                                     cell)
            whole = cli_grid("--funds", funds)[4][1]
            self.assertIn("\u2026", shown, funds)
            self.assertTrue(shown.startswith("$") and whole.endswith(shown.split("\u2026")[1]))
            self.assertEqual(self.browser.run(title, cell), whole)

    def test_the_history_choice_and_a_history_file_from_the_browsers_picker(self):
        self.open("history=1998&rate=4")
        # The third choice shows only once a file is open.
        shown = "return document.querySelector(arguments[0]).getClientRects().length > 0"
        self.assertFalse(self.browser.run(shown, control(IDC_HISTORY_FILE)))
        checked = "return document.querySelector(arguments[0]).checked"
        self.assertTrue(self.browser.run(checked, control(IDC_HISTORY_1998)))
        self.assertEqual(self.shown_grid(), cli_grid("--history", "1998", "--rate", "4"))
        # The starting history, 1871-2026, is no part of the address.
        self.browser.click(control(IDC_HISTORY_2026))
        self.assertEqual(self.shown_grid(), cli_grid("--rate", "4"))
        self.assertEqual(self.address(), "?rate=4")
        # "Open history..." asks the browser's file picker; the file is read
        # by the same code as kestrum-cli's --history-file.
        self.browser.click(control(IDC_OPEN_HISTORY))
        self.browser.wait("return document.getElementById('kestrum-open-file') !== null")
        self.browser.type("#kestrum-open-file", HISTORY_FILE)
        self.browser.wait("return document.querySelector(arguments[0]).checked", control(IDC_HISTORY_FILE))
        self.assertTrue(self.browser.run(shown, control(IDC_HISTORY_FILE)))
        note = "return document.getElementById('address-notes').innerText"
        self.assertIn("cannot hold a history file", self.browser.run(note))
        self.assertEqual(self.shown_grid(),
                         cli_grid("--history-file", HISTORY_FILE, "--rate", "4"))
        # The file's name, too long for the choice, elided in its middle;
        # the tooltip gives it whole.
        name = os.path.basename(HISTORY_FILE)
        choice = self.browser.run(
            "return document.querySelector(arguments[0]).parentElement.textContent",
            control(IDC_HISTORY_FILE))
        self.assertIn("\u2026", choice)
        head, tail = choice.split("\u2026")
        self.assertTrue(len(head) >= 3 and name.startswith(head), choice)
        self.assertTrue(len(tail) >= 3 and name.endswith(tail), choice)
        fits = ("const label = document.querySelector(arguments[0]).parentElement;"
                "return label.lastElementChild.getBoundingClientRect().right <="
                " label.getBoundingClientRect().right + 0.5")
        self.assertTrue(self.browser.run(fits, control(IDC_HISTORY_FILE)))
        self.browser.screenshot(os.path.join(SHOTS, "page-history-file.png"))
        self.assertTrue(self.browser.run(
            "return document.querySelector(arguments[0]).parentElement.title",
            control(IDC_HISTORY_FILE)).startswith(name + "\n\n"))
        self.browser.click(control(IDC_HISTORY_1998))
        self.assertEqual(self.browser.run(note), "")
        self.assertEqual(self.address(), "?rate=4&history=1998")

    def test_a_1998_2026_history_files_name_of_accents_and_dashes_is_cut_between_whole_characters(self):
        # "é" is two bytes of UTF-8, "–" three; the page's texts count neither.
        name = "\u00c9t\u00e9 \u2013 \u00e9t\u00e9 \u2013 1998\u20132026 \u2013 \u00e9t\u00e9.csv"
        copy = os.path.join(self.folder, name)
        shutil.copyfile(HISTORY_FILE, copy)
        self.open()
        self.browser.click(control(IDC_OPEN_HISTORY))
        self.browser.wait("return document.getElementById('kestrum-open-file') !== null")
        self.browser.type("#kestrum-open-file", copy)
        self.browser.wait("return document.querySelector(arguments[0]).checked", control(IDC_HISTORY_FILE))
        self.assertEqual(self.shown_grid(), cli_grid("--history-file", copy))
        label = "document.querySelector(arguments[0]).parentElement"
        choice = self.browser.run(f"return {label}.textContent", control(IDC_HISTORY_FILE))
        head, tail = choice.split("\u2026")
        self.assertTrue(len(head) >= 3 and name.startswith(head), choice)
        self.assertTrue(len(tail) >= 3 and name.endswith(tail), choice)
        self.assertTrue(self.browser.run(
            f"const l = {label}; return l.lastElementChild.getBoundingClientRect().right <="
            " l.getBoundingClientRect().right + 0.5", control(IDC_HISTORY_FILE)), choice)
        self.assertTrue(self.browser.run(f"return {label}.title", control(IDC_HISTORY_FILE))
                        .startswith(name + "\n\n"))

    def test_save_plan_downloads_the_plan_and_open_plan_reads_one_from_the_picker(self):
        options = ["--funds", "800000", "--expenses", "36000", "--bond-years", "3",
                   "--no-margin", "--history", "2026", "--earliest", "1900"]
        self.open(query_of(options))
        # "Save plan..." asks for a name in the page; a name without an
        # ending takes .json, and the plan is handed over as a download.
        self.browser.click(control(IDC_SAVE_PLAN))
        self.browser.wait("return document.querySelector('form.save') !== null")
        self.assertEqual(self.browser.run("return document.querySelector('form.save input').value"),
                         "plan.json")
        self.assertIn("kestrum plan (*.json)",
                      self.browser.run("return document.querySelector('form.save').textContent"))
        self.browser.run("document.querySelector('form.save input').value = 'mine'")
        self.browser.screenshot(os.path.join(SHOTS, "page-save-plan.png"))
        self.browser.click("form.save button[type=submit]")
        self.browser.wait("return kestrum.downloads.length === 1")
        download = self.browser.run("return kestrum.downloads[0]")
        self.assertEqual(download["name"], "mine.json")
        # Its plan is kestrum-cli's for the same options, with the Locks and
        # the history's name beside it.
        saved = json.loads(download["text"])
        result = json.loads(cli(*options, "--format", "json"))
        plan = saved["plan"]
        self.assertEqual(plan.pop("history"), result["history"]["name"])
        self.assertEqual(set(plan.pop("locks")), {"initialFunds", "withdrawalRate",
                                                  "annualExpenses"})
        self.assertEqual(plan, result["plan"])
        kept = os.path.join(self.folder, "mine.json")
        with open(kept, "w", encoding="utf-8") as file:
            file.write(download["text"])
        grid = self.shown_grid()
        self.assertEqual(grid, cli_grid("--plan", kept))

        # "Open plan..." in a page of the starting plan: the file picked
        # gives every field, box and the history at once.
        self.open()
        self.assertNotEqual(self.shown_grid(), grid)
        self.browser.click(control(IDC_OPEN_PLAN))
        self.browser.wait("return document.getElementById('kestrum-open-file') !== null")
        self.assertEqual(self.browser.run(
            "return document.getElementById('kestrum-open-file').accept"), ".json")
        self.browser.type("#kestrum-open-file", kept)
        self.browser.wait("return document.querySelector(arguments[0]).value === '3'",
                          control(IDC_BOND_YEARS))
        self.assertEqual(self.shown_grid(), grid)
        checked = "return document.querySelector(arguments[0]).checked"
        self.assertTrue(self.browser.run(checked, control(IDC_HISTORY_2026)))
        self.assertFalse(self.browser.run(checked, control(IDC_USE_MARGIN)))
        self.assertEqual(self.value(IDC_EARLIEST_YEAR), "1900")

        # A refused file: its line in the browser's message box, and the
        # page as it was.
        bad = os.path.join(self.folder, "bad.json")
        with open(bad, "w", encoding="utf-8") as file:
            file.write('{"plan": {"bondYears": -1}}')
        self.browser.click(control(IDC_OPEN_PLAN))
        self.browser.wait("return document.getElementById('kestrum-open-file') !== null")
        self.browser.type("#kestrum-open-file", bad)
        end = time.time() + 20
        message = None
        while message is None and time.time() < end:
            try:
                message = self.browser.command("GET", "/alert/text")
            except AssertionError:
                time.sleep(0.05)
        self.assertEqual(message, "Open plan\n\nbad.json:1:24: bondYears: below zero")
        self.browser.command("POST", "/alert/accept", {})
        self.assertEqual(self.shown_grid(), grid)
        self.assertEqual(self.value(IDC_BOND_YEARS), "3")

    def test_the_address_holds_the_view_and_back_goes_to_the_plan_before(self):
        self.open("history=1998")
        checked = "return document.querySelector(arguments[0]).checked"
        for box in (IDC_LOCK_FUNDS, IDC_LOCK_EXPENSES, IDC_CHART_HORIZON_50 - 1, IDC_REAL_DOLLARS):
            self.browser.click(control(box))
        address = self.address()
        for part in ("history=1998", "no-lock-funds", "lock-expenses", "years=40", "real"):
            self.assertIn(part, address.lstrip("?").split("&"))
        # A reload, or the link, opens the same view.
        self.browser.run("location.reload()")
        self.browser.wait("return document.body.dataset.ready === 'true'")
        self.assertEqual([self.browser.run(checked, control(box)) for box in
                          (IDC_LOCK_FUNDS, IDC_LOCK_EXPENSES, IDC_LOCK_RATE,
                           IDC_CHART_HORIZON_50 - 1, IDC_REAL_DOLLARS)],
                         [False, True, False, True, True])
        self.assertEqual(self.address(), address)
        # A horizon the address cannot hold is left out and said.
        self.open("years=35")
        self.assertTrue(self.browser.run(checked, control(IDC_CHART_HORIZON_50 - 2)))
        self.assertIn('years: "35" is not 10, 20, 30, 40 or 50',
                      self.browser.run("return document.getElementById('address-notes').innerText"))
        # Back and forward move between the plans the address held.
        self.open()
        self.browser.type(control(IDC_INITIAL_FUNDS), "2000")
        first = self.address()
        self.browser.run("return new Promise(r => setTimeout(() => r(true), 1100))")
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        self.browser.type(control(IDC_INITIAL_FUNDS), "3000")
        second = self.address()
        self.assertNotEqual(first, second)
        self.browser.run("history.back()")
        self.browser.wait("return location.search === arguments[0] && "
                          "document.body.dataset.ready === 'true'", first)
        self.browser.wait("return document.querySelector(arguments[0]).value.includes('2,000')",
                          control(IDC_INITIAL_FUNDS))
        self.browser.run("history.forward()")
        self.browser.wait("return location.search === arguments[0] && "
                          "document.body.dataset.ready === 'true'", second)

    def test_safe_rates_shows_kestrum_cli_solves_answers_and_a_row_sets_the_plan(self):
        self.open("funds=800000&expenses=40000")
        self.browser.click(control(IDC_SAFE_RATES))
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        self.browser.wait(f"return {visible}.length === 2")

        def rows(*args):
            """The horizon rows of kestrum-cli solve's text table, split."""
            lines = cli("solve", *args).splitlines()
            return [line.split() for line in lines if re.match(r"\d+ years +\d", line)]

        def shown(control_id):
            return self.browser.run("return document.querySelector(arguments[0]).textContent",
                                    control(control_id))

        def expect_table(target):
            rates = rows("--funds", "800000", "--target", target)
            funds = rows("--for", "funds", "--expenses", "40000", "--target", target)
            for h in range(5):
                self.assertEqual(shown(IDC_SAFE_RATE_10 + h), rates[h][3])
                # Money in digit groups, as the page writes it for people.
                self.assertEqual(shown(IDC_SAFE_RATE_10 + 5 + h).replace(",", ""), rates[h][4])
                self.assertEqual(shown(IDC_SAFE_RATE_10 + 15 + h).replace(",", ""), funds[h][3])

        self.assertEqual(self.value(IDC_SAFE_TARGET), "100")
        expect_table("100")
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_SAFE_TARGET))
        self.browser.type(control(IDC_SAFE_TARGET), "90")
        expect_table("90")
        self.browser.screenshot(os.path.join(SHOTS, "page-safe-rates.png"))
        # The 30-year row's funds: the expenses kept.
        funds = shown(IDC_SAFE_RATE_10 + 17)
        self.browser.click(control(IDC_USE_FUNDS_10 + 2))
        self.assertEqual(self.value(IDC_INITIAL_FUNDS), funds)
        self.assertEqual(self.value(IDC_ANNUAL_EXPENSES), "$40,000")
        self.browser.click(control(IDC_SAFE_CLOSE))
        self.browser.wait(f"return {visible}.length === 1")
        # The grid is kestrum-cli's for the plan the address now holds.
        query = urllib.parse.parse_qsl(self.address()[1:], keep_blank_values=True)
        args = [a for name, value in query for a in ([f"--{name}", value] if value else
                                                       [f"--{name}"])]
        self.assertEqual(self.shown_grid(), cli_grid(*args))

    def test_income_and_spending_through_their_window_give_kestrum_clis_grid(self):
        # A person retiring with a million over 1871-2026.
        base = ["--funds", "1000000", "--expenses", "40000"]
        self.open("funds=1000000&expenses=40000")
        self.assertEqual(self.shown_grid(), cli_grid(*base))
        self.browser.click(control(IDC_FLOWS))
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        self.browser.wait(f"return {visible}.length === 2")
        # Screen readers hear each of its controls by its label, never by its
        # tooltip, and the list by the line above it (the list is made after it).
        ids = self.browser.run(
            f"return [...{visible}[1].querySelectorAll('input, button, table')]"
            ".filter(e => !e.closest('[hidden]')).map((e, i) => e.id || (e.id = 'flows-' + i))")
        self.names_by_label(ids)
        self.assertEqual(self.browser.accessible_name(f"{control(IDC_FLOW_LIST)} table"),
                         "Other income and spending, added up in this order")

        def type_over(control_id, text):
            self.browser.run("document.querySelector(arguments[0]).select()", control(control_id))
            self.browser.type(control(control_id), text)

        rows = f"{control(IDC_FLOW_LIST)} tbody tr"

        def selected():
            return self.browser.run("return [...document.querySelectorAll(arguments[0])]"
                                    ".findIndex(r => r.classList.contains('selected'))", rows)

        type_over(IDC_FLOW_AMOUNT, "20000")
        type_over(IDC_FLOW_FIRST_YEAR, "8")
        self.browser.click(control(IDC_FLOW_ADD))
        social_security = cli_grid(*base, "--income", "20000,8-")
        self.assertEqual(self.shown_grid(), social_security)
        # The reference figures of this plan: 30-year survival and median.
        self.assertEqual([social_security[2][0], social_security[2][5]], ["100%", "$9,154,806"])
        # A bad amount is red, says why and what is in use (each key counts:
        # "20" was an amount), and adds nothing.
        type_over(IDC_FLOW_AMOUNT, "20x")
        refused = self.browser.run(
            "const e = document.querySelector(arguments[0]);"
            "return [getComputedStyle(e).color, e.title]", control(IDC_FLOW_AMOUNT))
        self.assertEqual(refused[0], "rgb(192, 0, 0)")
        self.assertTrue(refused[1].startswith("Not a number as a whole: Add and Change use $20\n"),
                        refused[1])
        self.browser.click(control(IDC_FLOW_ADD))
        self.assertEqual(self.shown_grid(), social_security)
        # A mortgage in years 1-12; the first row chosen by a click, the
        # second by Down, each filling the fields.
        self.browser.click(control(IDC_FLOW_SPENDING))
        type_over(IDC_FLOW_AMOUNT, "15000")
        type_over(IDC_FLOW_FIRST_YEAR, "1")
        type_over(IDC_FLOW_LAST_YEAR, "12")
        self.browser.click(control(IDC_FLOW_FIXED))
        self.browser.click(control(IDC_FLOW_ADD))
        self.assertEqual(self.shown_grid(), cli_grid(*base, "--income", "20000,8-",
                                                     "--spending", "15000,1-12,fixed"))
        self.browser.click(f"{rows}:first-child")
        self.assertEqual(selected(), 0)
        self.assertEqual(self.value(IDC_FLOW_AMOUNT), "20000")
        self.browser.keys("\ue015")  # Down
        self.assertEqual(selected(), 1)
        self.assertEqual(self.value(IDC_FLOW_AMOUNT), "15000")
        self.assertEqual(self.value(IDC_FLOW_LAST_YEAR), "12")
        self.browser.screenshot(os.path.join(SHOTS, "page-flows.png"))
        # Removed, both: the grid without them, exactly.
        self.browser.click(control(IDC_FLOW_REMOVE))
        self.browser.click(f"{rows}:first-child")
        self.browser.click(control(IDC_FLOW_REMOVE))
        self.assertEqual(self.browser.run("return document.querySelectorAll(arguments[0]).length",
                                          rows), 0)
        self.assertEqual(self.shown_grid(), cli_grid(*base))
        # The fee, which counts as it is typed.
        type_over(IDC_FLOW_FEE, "0.5")
        fee = cli_grid(*base, "--fee", "0.5")
        self.assertEqual(self.shown_grid(), fee)
        self.assertEqual([fee[2][0], fee[2][5]], ["93%", "$4,798,373"])
        self.browser.click(control(IDC_FLOWS_CLOSE))
        self.browser.wait(f"return {visible}.length === 1")
        self.assertEqual(self.browser.run("return document.querySelector(arguments[0]).textContent",
                                          control(IDC_FLOWS_SUMMARY)),
                         "Other income and spending: fee 0.50%")
        self.browser.click(control(IDC_FLOWS))
        self.browser.wait(f"return {visible}.length === 2")
        self.assertEqual(self.value(IDC_FLOW_FEE), "0.5")
        self.browser.click(control(IDC_FLOWS_CLOSE))
        self.browser.wait(f"return {visible}.length === 1")

    def test_a_bad_value_in_the_address_is_left_out_and_said(self):
        self.open("funds=2,00&rate=4&frobnicate=1")
        notes = self.browser.run("return document.getElementById('address-notes').innerText")
        self.assertIn('funds: "2,00" is not a number', notes)
        # At the top of the page, above the calculator, where it is seen first.
        self.assertTrue(self.browser.run(
            "return document.getElementById('address-notes').getBoundingClientRect().bottom <="
            " document.getElementById('calculator').getBoundingClientRect().top"))
        self.assertIn("unknown option frobnicate", notes)
        self.assertEqual(self.shown_grid(), cli_grid("--rate", "4"))
        self.assertEqual(self.address(), "?rate=4")

    def test_shift_f10_opens_the_grids_or_the_charts_menu(self):
        self.open()
        self.browser.run("document.querySelector(arguments[0]).focus()", control(IDC_LOCK_EXPENSES))
        self.browser.keys(KEY_SHIFT, KEY_F10)
        self.browser.wait("return document.querySelector('.menu') !== null")
        self.assertEqual(self.browser.run(
            "return [...document.querySelectorAll('.menu button')].map(b => b.innerText)"),
            ["Copy results"])
        self.browser.keys(KEY_ESCAPE)
        self.browser.wait("return document.querySelector('.menu') === null")
        self.browser.run("document.querySelector(arguments[0]).focus()", control(IDC_CHART_HORIZON_50 - 2))
        self.browser.keys(KEY_SHIFT, KEY_F10)
        self.browser.wait("return document.querySelector('.menu') !== null")
        self.assertEqual(self.browser.run(
            "return [...document.querySelectorAll('.menu button')].map(b => b.innerText)"),
            ["Copy image", "Save image\u2026"])
        self.browser.keys(KEY_ESCAPE)

    def test_the_windows_its_buttons_open_leave_the_plan_and_the_grid_uncovered(self):
        # "Income and spending..." and Safe rates, by their buttons: on the
        # page's width, over none of the plan's fields and the grid's cells,
        # and in view.
        self.open()
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        cells = ", ".join(control(i) for row in CELL_IDS for i in row)
        for opener, closer, shot in [(IDC_FLOWS, IDC_FLOWS_CLOSE, "page-flows-placed.png"),
                                     (IDC_SAFE_RATES, IDC_SAFE_CLOSE, "page-safe-rates-placed.png")]:
            with self.subTest(opened_by=opener):
                self.browser.click(control(opener))
                self.browser.wait(f"return {visible}.length === 2")
                covered = self.browser.run(
                    f"const b = {visible}[1].getBoundingClientRect();"
                    "const shown = [...document.querySelectorAll(arguments[0]),"
                    " ...document.querySelector('section.dialog').querySelectorAll('input')];"
                    "return shown.filter(e => { const a = e.getBoundingClientRect();"
                    " return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;"
                    "}).map(e => e.dataset.controlId || e.id);", cells)
                self.assertEqual(covered, [])
                self.assertTrue(self.browser.run(
                    f"const r = {visible}[1].getBoundingClientRect();"
                    "return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight &&"
                    " r.right <= document.documentElement.clientWidth"))
                self.browser.screenshot(os.path.join(SHOTS, shot))
                self.browser.click(control(closer))
                self.browser.wait(f"return {visible}.length === 1")

    def test_the_help_button_opens_the_help_in_view(self):
        self.open()
        self.browser.click(control(ID_HELP))
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        self.browser.wait(f"return {visible}.length === 2")
        help_text = self.browser.run(f"return {visible}[1].querySelector('textarea').value")
        self.assertTrue(help_text.startswith("Entering a plan"), help_text[:40])
        # In the page's view, wholly.
        self.assertTrue(self.browser.run(
            f"const r = {visible}[1].getBoundingClientRect();"
            "return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth"))
        self.browser.screenshot(os.path.join(SHOTS, "page-help-button.png"))
        self.browser.run(f"{visible}[1].focus()")
        self.browser.keys(KEY_ESCAPE)
        self.browser.wait(f"return {visible}.length === 1")

    def test_f1_opens_the_help_beside_the_calculator_which_works_on(self):
        self.open()
        self.browser.keys(KEY_F1)
        visible = "[...document.querySelectorAll('section.dialog')].filter(d => !d.hidden)"
        self.browser.wait(f"return {visible}.length === 2")
        help_text = self.browser.run(f"return {visible}[1].querySelector('textarea').value")
        self.assertIn("Survival", help_text)
        self.assertIn("Lock", help_text)
        # Beside the calculator, not over it, with nothing in front of the
        # calculator to stop it taking keys.
        self.assertFalse(self.browser.run(
            f"const [a, b] = {visible}.map(d => d.getBoundingClientRect());"
            "return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom"))
        self.assertEqual(self.browser.run("return document.querySelectorAll('.backdrop').length"), 0)
        self.browser.screenshot(os.path.join(SHOTS, "page-help.png"))
        self.browser.run("document.querySelector(arguments[0]).select()", control(IDC_INITIAL_FUNDS))
        self.browser.type(control(IDC_INITIAL_FUNDS), "2000")
        self.assertEqual(self.value(IDC_ANNUAL_EXPENSES), "$100")
        self.assertEqual(self.browser.run(f"return {visible}.length"), 2)
        # Esc in the help window closes it alone.
        self.browser.run("document.querySelectorAll('section.dialog')[1].focus()")
        self.browser.keys(KEY_ESCAPE)
        self.browser.wait(f"return {visible}.length === 1")
        # The calculator takes keys again.
        self.browser.type(control(IDC_INITIAL_FUNDS), "5")
        self.assertEqual(self.browser.run("return document.activeElement.dataset.controlId"),
                         str(IDC_INITIAL_FUNDS))

if __name__ == "__main__":
    if not os.path.exists(CLI):
        print(f"browser_test: no kestrum-cli at {CLI} (build the release preset first)")
        sys.exit(77)
    unittest.main(verbosity=2)
