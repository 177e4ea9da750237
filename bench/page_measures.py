#!/usr/bin/env python3
"""Measures the page (build-web/chinese-rings.html) in headless Chromium, for
doc/performance.md: its weight raw and gzipped, the time from opening it to
its first drawing, the time from a click on a ring to the page drawn again
over 200 moves of a 12-ring game, and a 12-ring solve with no delay.

Usage: page_measures.py PAGE BINARY [--opens N]
"""
import argparse
import gzip
import os
import pathlib
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("binary")
    parser.add_argument("--opens", type=int, default=20)
    args = parser.parse_args()
    page = pathlib.Path(args.page).resolve()
    raw = page.read_bytes()
    print("weight: %d bytes, %d gzipped (-9)" % (len(raw), len(gzip.compress(raw, 9))))
    browser = page_test.Browser(page, pathlib.Path("."))
    try:
        opens = []
        for _ in range(args.opens):
            browser.js("localStorage.clear()") if browser.driver.current_url.startswith("file:") else None
            browser.open("?rings=12")
            opens.append(browser.js("return performance.getEntriesByName('rings-drawn')[0].startTime"))
        print("open to first drawing: median %.1f ms, worst %.1f ms over %d opens" %
              (statistics.median(opens), max(opens), len(opens)))
        rings = page_test.shortest_rings(args.binary, 12)[:200]
        times = browser.js("""const times = [];
            for (const ring of arguments[0]) {
                const button = document.querySelector("[data-ring='" + ring + "']");
                const start = performance.now();
                button.click();
                times.push(performance.now() - start);
            }
            return times;""", rings)
        times.sort()
        print("click to drawn, 200 moves of 12 rings: median %.3f ms, p99 %.3f ms, worst %.3f ms" %
              (statistics.median(times), times[int(len(times) * 0.99) - 1], times[-1]))
        browser.js("localStorage.clear()")
        browser.open("?rings=12")
        browser.js("""document.getElementById('pace').value = '0';
            new MutationObserver(() => {
                if (document.getElementById('counts').textContent.endsWith('To go: 0')) {
                    window.solvedAt = performance.now();
                }
            }).observe(document.getElementById('counts'), {childList: true, characterData: true, subtree: true});""")
        browser.js("window.solveFrom = performance.now(); "
                   "[...document.querySelectorAll('#buttons button')].find((b) => b.dataset.key == 115).click();")
        browser.wait(lambda: browser.js("return window.solvedAt !== undefined"), "the solve never ended", 120)
        print("12-ring solve, no delay (2730 moves): %.0f ms" % browser.js("return window.solvedAt - window.solveFrom"))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
