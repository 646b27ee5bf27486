#!/usr/bin/env python3
"""The web page's speed in headless Chromium: serves the speed page (the
page's files and bench.html, which measures with performance.now()), waits
for its results and prints them beside the page's load size.

    bench/web_bench.py [BENCH_PAGE_DIR]   (default build/wasm/bench-page)
"""

import gzip
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from webdriver import BrowserSession  # noqa: E402

page_dir = sys.argv[1] if len(sys.argv) > 1 else "build/wasm/bench-page"
session = BrowserSession(page_dir)
try:
    session.browser.go(f"{session.origin}/bench.html")
    session.browser.wait("return window.benchResults !== undefined", timeout=120)
    results = session.browser.run("return window.benchResults")
finally:
    session.close()
page_files = ["index.html", "kestrum.css", "kestrum.png", "page.js", "web_host.js", "web_layout.js",
              "kestrum_module.js", "kestrum-web.wasm"]
raw = sum(os.path.getsize(os.path.join(page_dir, f)) for f in page_files)
zipped = sum(len(gzip.compress(open(os.path.join(page_dir, f), "rb").read(), 9))
             for f in page_files)
results["pageBytes"] = raw
results["pageBytesGzip"] = zipped
print(json.dumps(results, indent=2))
