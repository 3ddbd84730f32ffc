"""The published page in chromium: each round loads a school year's page and its floor, in
turn, from a web server on the loopback address, and prints the milliseconds from the
navigation to the first contentful paint of each. The floor is the same file with the
page's script taken out and its heading written in: the bytes to fetch and parse are the
same, the page's own work (reading its data, finding today, building the tables) is not.
    page.py <folder holding index.html> <rounds>
"""
import functools
import http.server
import os
import re
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main(folder, rounds):
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        page = f.read()
    floor = re.sub(r"<script>.*?</script>", "", page, flags=re.S).replace('<h1 id="title"></h1>', '<h1 id="title">Pelvanto</h1>')
    with open(os.path.join(folder, "floor.html"), "w", encoding="utf-8") as f:
        f.write(floor)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    with tempfile.TemporaryDirectory() as profile:
        for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + profile]:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
            paint = "return performance.getEntriesByName('first-contentful-paint').map(e => e.startTime)[0]"
            for name in ("index.html", "floor.html"):  # warm up; not counted
                driver.get(base + name)
            for _ in range(rounds):
                times = {}
                for name in ("index.html", "floor.html"):
                    driver.get(base + name)
                    times[name] = driver.execute_async_script(
                        "const done = arguments[0]; const look = () => { const t = (() => { " + paint +
                        " })(); t === undefined ? setTimeout(look, 5) : done(t); }; look();")
                print("%.3f %.3f" % (times["index.html"], times["floor.html"]))
        finally:
            driver.quit()
            server.shutdown()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
