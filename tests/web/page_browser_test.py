"""The published page in a real browser: Debian's chromium, driven by chromedriver through
python3-selenium, loading the page from a web server on the loopback address, with the
browser's clock set to chosen moments. What the page shows is compared with the core's
own answers for the same dates (answers.json, written by page_fixture beside the page).

    page_browser_test.py <page_fixture> <cache folder for axe-core> [--screenshots <folder>]
"""
import calendar
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

AXE_VERSION = "4.10.2"
HU, EN = "hu-HU", "en-GB"
PHONE = (360, 740, True)
DESKTOP = (1280, 900, False)
# Moments of the fixture's days: in a lesson, between two, before the first and after the last.
MOMENTS = ["07:30:00", "08:20:00", "08:50:00", "09:55:00", "14:00:00"]
# The page's texts, by their place in the data (core/web_page.hpp, WebPageTexts).
WEEK, NOW, NEXT, CANCELLED, OUTSIDE, NO_LESSONS, MAKE_UP, SAVED = 8, 9, 10, 12, 16, 17, 18, 19

FIXTURE = AXE_CACHE = SCREENSHOTS = None


def fill(text, *args):
    for i, arg in enumerate(args, 1):
        text = text.replace("%" + str(i), str(arg))
    return text


def epoch_ms(date, moment):
    """The moment as the browser's clock reads it: the browser runs in UTC."""
    y, m, d = map(int, date.split("-"))
    hh, mm, ss = map(int, moment.split(":"))
    return calendar.timegm((y, m, d, hh, mm, ss)) * 1000


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pelvanto-page-")
        cls.www = os.path.join(cls.dir, "www")
        os.mkdir(cls.www)
        subprocess.run([FIXTURE, cls.www] + MOMENTS, check=True)
        with open(os.path.join(cls.www, "answers.json"), encoding="utf-8") as f:
            cls.answers = json.load(f)
        os.rename(os.path.join(cls.www, "answers.json"), os.path.join(cls.dir, "answers.json"))
        handler = functools.partial(Quiet, directory=cls.www)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/index.html" % cls.server.server_address[1]
        cls.drivers = []

    @classmethod
    def tearDownClass(cls):
        for driver in cls.drivers:
            driver.quit()
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def browser(self, language=HU, size=PHONE, dark=False):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.dir)
        for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-default-apps", "--disable-dev-shm-usage", "--user-data-dir=" + profile,
                     "--accept-lang=" + language]:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.drivers.append(driver)
        width, height, mobile = size
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": "UTC"})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-color-scheme", "value": "dark" if dark else "light"}]})
        driver.script_id = None
        return driver

    def open(self, driver, date, moment, url=None):
        """Loads the page with the browser's clock at that moment, going on from there."""
        if driver.script_id:
            driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": driver.script_id})
        clock = """(() => {
          const Real = Date;
          let shift = %d - %d;
          const now = () => Real.now() + shift;
          class Clock extends Real {
            constructor(...a) { if (a.length) super(...a); else super(now()); }
            static now() { return now(); }
          }
          globalThis.Date = Clock;
          window.advanceClock = (ms) => { shift += ms; };
          window.alerts = [];
          window.alert = (m) => { window.alerts.push(String(m)); };
        })();""" % (epoch_ms(date, moment), int(time.time() * 1000))
        driver.script_id = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": clock})["identifier"]
        driver.get_log("performance")  # what came before is not this page's
        driver.get(url or self.url)
        return driver

    def shown(self, driver):
        return driver.execute_script("""
          const text = (id) => { const e = document.getElementById(id); return e.hidden ? null : e.textContent; };
          const lines = (id) => { const e = document.getElementById(id); return e.hidden ? null : [...e.children].map(p => p.textContent); };
          const rows = [...document.querySelectorAll('#today-lessons tbody tr')].map(tr => ({
            n: +tr.dataset.lesson, text: tr.cells[2].firstChild.textContent, change: tr.dataset.change || '',
            cls: tr.className, current: tr.getAttribute('aria-current') }));
          return { week: text('today-week'), note: text('today-note'), marker: lines('marker'),
                   heading: text('today-heading'), rows: rows, lang: document.documentElement.lang,
                   images: document.images.length, alerts: window.alerts,
                   wide: [...document.querySelectorAll('main *')].some(e => e.getBoundingClientRect().right > screen.width + 0.5),
                   headers: document.querySelectorAll('#today-lessons th[scope=col]').length };""")

    def texts(self, language):
        return self.answers["texts"]["hu" if language == HU else "en"]

    def expect_day(self, driver, date, moment, language):
        """The page at that moment shows what the core says of the date."""
        self.open(driver, date, moment)
        page, day, texts = self.shown(driver), self.answers["days"].get(date), self.texts(language)
        with self.subTest(date=date, moment=moment, language=language):
            self.assertEqual(page["lang"], language[:2])
            self.assertIn(date, page["heading"])
            self.assertEqual(page["alerts"], [])
            self.assertEqual(page["images"], 0)
            if day is None:
                self.assertIsNone(page["week"])
                self.assertEqual(page["note"], fill(texts[OUTSIDE], self.answers["from"], self.answers["to"]))
                self.assertEqual(page["rows"], [])
                return page
            self.assertEqual(page["week"], day["letter"] + " " + texts[WEEK])
            if day["break"]:
                expected_note = day["break"]
            elif day["makeUp"]:
                expected_note = fill(texts[MAKE_UP], texts[day["runsAs"] - 1])
            else:
                expected_note = None if day["school"] else texts[NO_LESSONS]
            self.assertEqual(page["note"], expected_note)
            self.assertEqual([{k: r[k] for k in ("n", "text", "change")} for r in page["rows"]],
                             day["lessons"])
            if day["lessons"]:
                self.assertEqual(page["headers"], 3)
            mark = day["marks"][moment]
            # The core's marked lesson, and in a lesson the one after it.
            marks = [(mark["lesson"], mark["state"])] if mark["state"] else []
            if mark["then"]:
                marks.append((mark["then"], "next"))
            lesson_rows = {r["n"] for r in page["rows"]}
            self.assertEqual([(r["n"], r["cls"], r["current"]) for r in page["rows"] if r["cls"]],
                             [(n, state, "time" if state == "now" else None)
                              for n, state in marks if n in lesson_rows])
            if marks:
                self.assertEqual(len(page["marker"]), len(marks), page["marker"])
                for line, (n, state) in zip(page["marker"], marks):
                    self.assertTrue(line.startswith(fill(texts[NOW if state == "now" else NEXT], n, "")[:-1]), line)
            else:
                self.assertIsNone(page["marker"])
        return page

    def dates(self):
        days = self.answers["days"]
        pick = lambda test: next(d for d, day in sorted(days.items()) if test(day))
        changed = pick(lambda d: any(l["change"] == "changed" for l in d["lessons"]))
        cancelled = pick(lambda d: any(l["change"] == "cancelled" for l in d["lessons"]))
        plain = pick(lambda d: d["school"] and not d["makeUp"] and all(not l["change"] for l in d["lessons"]))
        on_break = pick(lambda d: d["break"] != "")
        make_up = pick(lambda d: d["makeUp"])
        weekend = pick(lambda d: not d["school"] and not d["break"])
        last = self.answers["to"]
        y, m, d = map(int, last.split("-"))
        past = time.strftime("%Y-%m-%d", time.gmtime(calendar.timegm((y, m, d, 12, 0, 0)) + 86400))
        return [changed, cancelled, plain, on_break, make_up, weekend, last, past]

    def test_days_at_a_phone_size_in_both_languages(self):
        for language, moments in ((HU, MOMENTS), (EN, MOMENTS[1:2])):
            driver = self.browser(language)
            for date in self.dates():
                for moment in moments:
                    page = self.expect_day(driver, date, moment, language)
                    self.assertFalse(page["wide"], "the page scrolls sideways at 360 px")

    def test_markup_in_texts_shows_as_typed_and_runs_nothing(self):
        driver = self.browser(EN)
        changed = self.dates()[0]
        page = self.expect_day(driver, changed, "08:20:00", EN)
        self.assertIn("<img src=x onerror=alert(1)>", [r["text"] for r in page["rows"]])
        on_break = self.dates()[3]
        page = self.expect_day(driver, on_break, "08:20:00", EN)
        self.assertIn("</script>", page["note"])
        time.sleep(1)  # an image's error would fire by now
        self.assertEqual(driver.execute_script("return window.alerts"), [])
        # Nothing asked for but the page itself: no script, style, font, icon or image.
        requests = [json.loads(entry["message"])["message"] for entry in driver.get_log("performance")]
        urls = {m["params"]["request"]["url"] for m in requests if m["method"] == "Network.requestWillBeSent"}
        self.assertEqual(urls, {self.url})

    def test_week_grid_on_a_wide_screen_and_a_column_on_a_phone(self):
        for size, one_row in ((DESKTOP, True), (PHONE, False)):
            driver = self.browser(HU, size)
            plain = self.dates()[2]
            self.expect_day(driver, plain, "08:20:00", HU)
            tops = driver.execute_script(
                "return [...document.querySelectorAll('#week .day')].map(e => e.getBoundingClientRect().top)")
            self.assertEqual(len(tops), 5)
            self.assertEqual(len(set(tops)) == 1, one_row, tops)
            self.assertEqual(driver.execute_script("return document.querySelectorAll('#week .today').length"), 1)

    def test_week_buttons_go_to_the_next_week_and_back(self):
        driver = self.browser(EN)
        self.open(driver, self.dates()[2], "10:00:00")
        dates = lambda: driver.execute_script(
            "return [...document.querySelectorAll('#week .day')].map(e => e.dataset.date)")
        this_week = dates()
        driver.find_element("id", "following").click()
        next_week = dates()
        self.assertEqual(len(next_week), 5 + sum(self.answers["days"].get(d, {}).get("makeUp", False)
                                                 for d in next_week[5:]))
        self.assertGreater(next_week[0], this_week[-1])
        driver.find_element("id", "previous").click()
        self.assertEqual(dates(), this_week)
        # No week before the first published one, none after the last.
        for date, button in ((self.answers["from"], "previous"), (self.answers["to"], "following")):
            self.open(driver, date, "10:00:00")
            self.assertFalse(driver.find_element("id", button).is_enabled())
            self.assertTrue(driver.find_element("id", "previous" if button == "following" else "following").is_enabled())
        # A day weeks past the last published one shows the last published week.
        y, m, d = map(int, self.answers["to"].split("-"))
        self.open(driver, time.strftime("%Y-%m-%d", time.gmtime(calendar.timegm((y, m, d, 12, 0, 0)) + 20 * 86400)),
                  "10:00:00")
        self.assertIn(self.answers["to"], dates())
        self.assertFalse(driver.find_element("id", "following").is_enabled())

    def test_a_page_left_open_reloads_after_an_hour_and_across_midnight(self):
        driver = self.browser(EN)
        plain = self.dates()[2]
        self.open(driver, plain, "10:00:00")
        driver.execute_script("window.stillTheSamePage = true; advanceClock(3600 * 1000)")
        self.wait_for(lambda: driver.execute_script("return window.stillTheSamePage") is None)
        self.open(driver, plain, "23:59:58")
        driver.execute_script("window.stillTheSamePage = true")
        self.wait_for(lambda: driver.execute_script("return window.stillTheSamePage") is None)
        self.assertNotIn(plain, self.shown(driver)["heading"])

    def test_a_page_left_open_whose_address_no_longer_answers_stays_and_turns_the_day(self):
        driver = self.browser(EN)
        plain = self.dates()[2]
        gone = os.path.join(self.www, "gone.html")
        shutil.copy(os.path.join(self.www, "index.html"), gone)
        self.open(driver, plain, "23:59:58", self.url.replace("index.html", "gone.html"))
        os.remove(gone)
        driver.execute_script("window.stillTheSamePage = true")
        self.wait_for(lambda: plain not in self.shown(driver)["heading"])
        self.assertTrue(driver.execute_script("return window.stillTheSamePage"))
        following = self.shown(driver)["heading"]
        self.assertEqual(self.shown(driver)["week"], self.answers["days"][following[-10:]]["letter"] + " " + self.texts(EN)[WEEK])

    def wait_for(self, condition, seconds=40):
        end = time.time() + seconds
        while time.time() < end:
            if condition():
                return
            time.sleep(0.5)
        self.fail("the page did not change")

    def test_a_saved_copy_says_how_old_it_is(self):
        driver = self.browser(EN)
        stamp = 1800000000
        saved = time.strftime("%Y-%m-%d", time.gmtime(stamp + (2 * 24 + 5) * 3600))
        at = time.strftime("%H:%M:%S", time.gmtime(stamp + (2 * 24 + 5) * 3600))
        self.open(driver, saved, at, "file://" + os.path.join(self.www, "index.html"))
        age = driver.execute_script("return document.getElementById('age').textContent")
        self.assertEqual(age, fill(self.texts(EN)[SAVED], 2, 5))
        self.open(driver, saved, at)
        self.assertTrue(driver.execute_script("return document.getElementById('age').hidden"))

    def test_accessibility_audit_finds_nothing_serious(self):
        axe = axe_source()
        for language, dark in ((HU, False), (EN, True)):
            driver = self.browser(language, PHONE, dark)
            for date in self.dates()[:1] + self.dates()[3:5]:
                self.open(driver, date, "08:20:00")
                driver.execute_script(axe)
                result = driver.execute_async_script("""
                  const done = arguments[arguments.length - 1];
                  axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations.map(
                    v => ({id: v.id, impact: v.impact, nodes: v.nodes.map(n => n.target.join(' '))}))));""")
                serious = [v for v in result if v["impact"] in ("serious", "critical")]
                self.assertEqual(serious, [], (language, dark, date))

    def test_screenshots(self):
        if not SCREENSHOTS:
            self.skipTest("screenshots are taken on request (--screenshots)")
        for language in (HU, EN):
            for dark in (False, True):
                driver = self.browser(language, PHONE, dark)
                self.open(driver, self.dates()[0], "08:20:00")
                height = driver.execute_script("return document.documentElement.scrollHeight")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": 360, "height": height, "deviceScaleFactor": 1, "mobile": True})
                name = "web-page-%s-%s.png" % (language[:2], "dark" if dark else "light")
                driver.save_screenshot(os.path.join(SCREENSHOTS, name))


def axe_source():
    """axe-core from the npm registry, kept in the build tree: without it the audit fails."""
    path = os.path.join(AXE_CACHE, "node_modules", "axe-core", "axe.min.js")
    package = os.path.join(AXE_CACHE, "node_modules", "axe-core", "package.json")
    def version():
        with open(package, encoding="utf-8") as f:
            return json.load(f)["version"]
    if not os.path.exists(package) or version() != AXE_VERSION:
        subprocess.run(["npm", "install", "--no-save", "--no-audit", "--no-fund", "--prefix", AXE_CACHE,
                        "axe-core@" + AXE_VERSION], check=True)
    with open(path, encoding="utf-8") as f:
        return f.read()


if __name__ == "__main__":
    FIXTURE, AXE_CACHE = sys.argv[1], sys.argv[2]
    rest = sys.argv[3:]
    if rest[:1] == ["--screenshots"]:
        SCREENSHOTS, rest = os.path.abspath(rest[1]), rest[2:]
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
