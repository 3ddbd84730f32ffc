/*
 * Builds one HTML page that carries a run of days as data and draws itself in the reader's
 * browser. WebPage has Day turn each date into a JSON object, adds the lesson times, the wordings
 * in two languages and the publication's time, and joins this to the fixed Style, Body and Script.
 * Script then picks the language, finds today by its distance from the first date and fills the
 * empty elements of Body. The JSON keys, the order of the wordings and the element ids are agreed
 * between the C++ code and Script, so a change to one side needs the same change on the other.
 */
#include "web_page.hpp"

#include "calendar_export.hpp"
#include "day_events.hpp"
#include "language.hpp"
#include "publication.hpp"
#include "sha256.hpp"

#include <cstdio>

namespace {

// Standard Base64 with padding, the form a hash in a Content-Security-Policy takes. The 32 bytes
// make ten full groups and one of two bytes: 43 digits and one "=", 44 characters in all.
std::string Base64(const std::array<std::uint8_t, 32>& bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs three bytes into 24 bits, with zeros for those past the end. A last group FF FF
        // becomes FFFF00, whose six-bit parts are 63, 63, 60 and 0; the fourth is replaced by "=",
        // so the text is "//8=".
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += Digits[n >> 18 & 63];
        text += Digits[n >> 12 & 63];
        text += i + 1 < bytes.size() ? Digits[n >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? Digits[n & 63] : '=';
    }
    return text;
}

// The page's own style and script are the only ones it runs: an element a text smuggled
// in, had one got through, would be refused by the browser too.
std::string HashSource(std::string_view text) {
    // The browser hashes what stands between the tags byte for byte, the line breaks at both ends
    // of the raw strings included. The text given here must therefore be the very text WebPage
    // writes into the element.
    TSha256 sha;
    sha.Add(text);
    // The single quotes are part of the policy's syntax for a hash.
    return "'sha256-" + Base64(sha.Finish()) + "'";
}

// The classes and ids are those Body holds and Script sets, such as now and next on a lesson's
// row. Colours are variables, so the dark scheme changes only their values. The days stand below
// each other on a narrow screen, and side by side from 60rem on and in print, where the buttons
// and the age line are left out.
constexpr char Style[] = R"css(
:root{color-scheme:light dark;--bg:#fff;--fg:#1a1a1a;--muted:#4d4d4d;--line:#c4c4c4;--now:#fff1a8;--accent:#0b5394;--changed:#7a4300;--cancel:#a40000}
@media (prefers-color-scheme:dark){:root{--bg:#121212;--fg:#ececec;--muted:#bdbdbd;--line:#4a4a4a;--now:#4a3d00;--accent:#9cc2ff;--changed:#ffc27a;--cancel:#ff9e96}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:1.0625rem/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
main{max-width:80rem;margin:0 auto;padding:.75rem}
h1{font-size:1.4rem;margin:0}
h2{font-size:1.2rem;margin:1.2rem 0 .4rem}
h3{font-size:1rem;margin:0 0 .3rem}
p{margin:.3rem 0}
.muted{color:var(--muted);font-size:.9rem}
.letter{font-size:1.6rem;font-weight:700;margin:.2rem 0}
#marker{font-weight:600}#marker p+p{font-weight:400}
table{border-collapse:collapse;width:100%}
th,td{text-align:left;padding:.4rem .3rem;border-bottom:1px solid var(--line);vertical-align:top}
td{overflow-wrap:anywhere}
thead th{font-size:.85rem;color:var(--muted);white-space:nowrap}
tbody th{width:2.6rem}
td.time{white-space:nowrap;width:6.8rem;color:var(--muted)}
tr.now{background:var(--now);font-weight:700}
tr.now td.time{color:var(--fg)}
tr.next th{border-left:.3rem solid var(--accent)}
del{color:var(--cancel)}
ins{text-decoration:none;color:var(--changed);font-weight:600}
.tag{display:inline-block;font-size:.78rem;border:1px solid currentColor;border-radius:.3rem;padding:0 .25rem;margin-left:.3rem;font-weight:400}
del+.tag{color:var(--cancel)}ins+.tag{color:var(--changed)}
.nav{display:flex;gap:.5rem;flex-wrap:wrap;margin:.4rem 0 .8rem}
button{font:inherit;min-height:44px;padding:.4rem .9rem;border:1px solid var(--accent);border-radius:.4rem;color:var(--accent);background:var(--bg)}
button:disabled{opacity:.55}
.week{display:grid;gap:.8rem}
.day{min-width:0;border:1px solid var(--line);border-radius:.5rem;padding:.6rem}
.day.today{border:2px solid var(--accent)}
@media (min-width:60rem){.week{grid-auto-flow:column;grid-auto-columns:1fr}.week td.time{width:auto;font-size:.85rem}}
@media print{body{background:#fff;color:#000;font-size:11pt}.nav,#age{display:none}.day{break-inside:avoid}tr.now{background:none}.week{grid-auto-flow:column;grid-auto-columns:1fr}}
)css";

// Looks the reader's today up in the table of days and keeps the page true to the clock;
// nothing here decides a day. Texts go in as textContent only.
constexpr char Script[] = R"js(
(function () {
"use strict";
var data = JSON.parse(document.getElementById("data").textContent);
var hungarian = /^hu(-|$)/i.test(navigator.language || "");
var T = hungarian ? data.texts.hu : data.texts.en;
var TITLE = 7, WEEK = 8, NOW = 9, NEXT = 10, UPDATED = 11, CANCELLED = 12, TODAY = 13, PREVIOUS = 14,
    FOLLOWING = 15, OUTSIDE = 16, NO_LESSONS = 17, MAKE_UP = 18, SAVED = 19, COLUMNS = 20, CHANGED = 21;
var DAY = 86400000, HOUR = 3600000;
var first = utc(data.from);
var opened = new Date(), openedDate = iso(opened);
var weekShift = 0, shownMark = "";

function pad(n) { return (n < 10 ? "0" : "") + n; }
function iso(d) { return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()); }
function utc(s) { return Date.UTC(+s.slice(0, 4), +s.slice(5, 7) - 1, +s.slice(8, 10)); }
function isoAt(i) {
  var d = new Date(first + i * DAY);
  return d.getUTCFullYear() + "-" + pad(d.getUTCMonth() + 1) + "-" + pad(d.getUTCDate());
}
function indexOf(d) { return Math.round((utc(iso(d)) - first) / DAY); }
function dayAt(i) { return i >= 0 && i < data.days.length ? data.days[i] : null; }
function fill(text, args) {
  return text.replace(/%([1-9])/g, function (m, n) { return n <= args.length ? args[n - 1] : m; });
}
function clock(m) { return pad(Math.floor(m / 60)) + ":" + pad(m % 60); }
function span(l) { var t = data.times[l]; return t ? clock(t[0]) + "-" + clock(t[1]) : ""; }
function make(tag, text, cls) {
  var e = document.createElement(tag);
  if (text) e.textContent = text;
  if (cls) e.className = cls;
  return e;
}
function put(id, text) { var e = document.getElementById(id); e.textContent = text; e.hidden = !text; }

// The lesson going on at that second of the day, else the next one to start: by the
// lesson times alone, as the program marks it.
function markAt(s) {
  for (var l = 0; l < 7; ++l) {
    var t = data.times[l];
    if (t && s < t[1] * 60) return { now: s >= t[0] * 60, lesson: l };
  }
  return null;
}
// The lesson going on and the one after it, or only the next one.
function marked(day, now) {
  if (!day || !day.s) return [];
  var first = markAt(now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds());
  if (!first) return [];
  var then = first.now ? markAt(data.times[first.lesson][1] * 60) : null;
  return then && !then.now ? [first, then] : [first];
}
function markKey(now, marks) { return iso(now) + JSON.stringify(marks); }
function note(day) {
  if (!day) return fill(T[OUTSIDE], [data.from, data.to]);
  if (day.b) return day.b;
  if (day.m) return fill(T[MAKE_UP], [T[day.r - 1]]);
  return day.s ? "" : T[NO_LESSONS];
}
function lessons(day, marks, labelledBy) {
  var heads = T[COLUMNS].split("|"), table = make("table"), row = make("tr"), body = make("tbody");
  table.setAttribute("aria-labelledby", labelledBy);
  for (var h = 0; h < 3; ++h) {
    var th = make("th", heads[h] || "");
    th.scope = "col";
    row.appendChild(th);
  }
  table.appendChild(make("thead")).appendChild(row);
  for (var l = 0; l < 7; ++l) {
    var text = day.s[l][0], state = day.s[l][1];
    if (!text) continue;
    var tr = make("tr"), number = make("th", (l + 1) + "."), cell = make("td");
    number.scope = "row";
    tr.setAttribute("data-lesson", l + 1);
    tr.appendChild(number);
    tr.appendChild(make("td", span(l), "time"));
    if (state) {
      tr.setAttribute("data-change", state === 2 ? "cancelled" : "changed");
      cell.appendChild(make(state === 2 ? "del" : "ins", text));
      cell.appendChild(make("span", T[state === 2 ? CANCELLED : CHANGED], "tag"));
    } else {
      cell.textContent = text;
    }
    tr.appendChild(cell);
    marks.forEach(function (mark) {
      if (mark.lesson !== l) return;
      tr.className = mark.now ? "now" : "next";
      if (mark.now) tr.setAttribute("aria-current", "time");
    });
    body.appendChild(tr);
  }
  table.appendChild(body);
  return body.firstChild ? table : null;
}
function markerText(day, mark) {
  var text = day.s[mark.lesson][0], state = day.s[mark.lesson][1];
  var what = span(mark.lesson) + (text ? ", " + text + (state ? " (" + T[state === 2 ? CANCELLED : CHANGED] + ")" : "") : "");
  return fill(T[mark.now ? NOW : NEXT], [mark.lesson + 1, what]);
}

function render(now) {
  var todayIndex = indexOf(now), today = dayAt(todayIndex), marks = marked(today, now);
  var weekday = now.getDay() || 7;
  document.title = T[TITLE];
  put("title", T[TITLE]);
  put("updated", fill(T[UPDATED], [data.updated]));
  if (location.protocol === "file:") {
    var hours = Math.max(0, Math.floor((now.getTime() - data.stamp * 1000) / HOUR));
    put("age", fill(T[SAVED], [Math.floor(hours / 24), hours % 24]));
  }
  put("today-heading", T[TODAY] + ": " + T[weekday - 1] + ", " + iso(now));
  put("today-week", today ? today.l + " " + T[WEEK] : "");
  put("today-note", note(today));
  var marker = document.getElementById("marker");
  marker.textContent = "";
  marks.forEach(function (mark) { marker.appendChild(make("p", markerText(today, mark))); });
  marker.hidden = !marks.length;
  var box = document.getElementById("today-lessons");
  box.textContent = "";
  var table = today && today.s ? lessons(today, marks, "today-heading") : null;
  if (table) box.appendChild(table);

  // A today outside the published dates shows the published week nearest to it.
  var shown = today ? todayIndex : Math.max(0, Math.min(todayIndex, data.days.length - 1)), base = dayAt(shown);
  var monday = (base ? shown + base.v : todayIndex + 1 - weekday) + 7 * weekShift, letter = "";
  var week = document.getElementById("week");
  week.textContent = "";
  for (var d = 0; d < 7; ++d) {
    var i = monday + d, day = dayAt(i);
    if (d >= 5 && !(day && day.s)) continue;
    if (!letter && day && day.s) letter = day.l;
    var card = make("section", "", "day"), heading = make("h3", T[d] + ", " + isoAt(i)), n = note(day);
    heading.id = "day-" + isoAt(i);
    card.setAttribute("aria-labelledby", heading.id);
    card.setAttribute("data-date", isoAt(i));
    if (i === todayIndex) {
      card.className += " today";
      card.setAttribute("aria-current", "date");
    }
    card.appendChild(heading);
    if (n) card.appendChild(make("p", n, "note"));
    var t = day && day.s ? lessons(day, i === todayIndex ? marks : [], heading.id) : null;
    if (t) card.appendChild(t);
    week.appendChild(card);
  }
  if (!letter && dayAt(monday)) letter = dayAt(monday).l;
  put("week-heading", (letter ? letter + " " + T[WEEK] + ": " : "") + isoAt(monday) + " \u2013 " + isoAt(monday + 4));
  var previous = document.getElementById("previous"), following = document.getElementById("following");
  previous.textContent = T[PREVIOUS];
  following.textContent = T[FOLLOWING];
  previous.disabled = monday <= 0;
  following.disabled = monday + 7 >= data.days.length;
  shownMark = markKey(now, marks);
}

// A page left open goes on being true: a new day or an hour open fetches the page
// again; within the day, the marker follows the clock.
function tick() {
  var now = new Date();
  if (iso(now) !== openedDate || now - opened >= HOUR) return reloadIfServed(now);
  if (markKey(now, marked(dayAt(indexOf(now)), now)) !== shownMark) render(now);
}
// Only when the page's address answers: a phone gone offline would be left with an
// error instead of this copy, whose table of days answers for the new day too.
var checking = false;
function reloadIfServed(now) {
  if (checking) return;
  checking = true;
  var stay = function () { checking = false; opened = now; openedDate = iso(now); render(now); };
  var abort = new AbortController();
  setTimeout(function () { abort.abort(); }, 10000);
  fetch(location.href, { method: "HEAD", cache: "no-store", signal: abort.signal })
    .then(function (answer) { if (answer.ok) location.reload(); else stay(); }, stay);
}

document.documentElement.lang = hungarian ? "hu" : "en";
document.getElementById("previous").addEventListener("click", function () { --weekShift; render(new Date()); });
document.getElementById("following").addEventListener("click", function () { ++weekShift; render(new Date()); });
document.addEventListener("visibilitychange", function () { if (!document.hidden) tick(); });
render(opened);
setInterval(tick, 15000);
})();
)js";

// Script looks these elements up by id and writes the text, so they start empty and an id must not
// change on one side alone. The age line starts hidden and is filled only when the page was opened
// from a file. The body element stays open here: WebPage appends the data and the script before
// closing it.
constexpr char Body[] = R"html(<body>
<main>
<header>
<h1 id="title"></h1>
<p id="updated" class="muted"></p>
<p id="age" class="muted" hidden></p>
</header>
<section aria-labelledby="today-heading">
<h2 id="today-heading"></h2>
<p id="today-week" class="letter"></p>
<p id="today-note"></p>
<div id="marker" role="status"></div>
<div id="today-lessons"></div>
</section>
<section aria-labelledby="week-heading">
<h2 id="week-heading"></h2>
<div class="nav"><button type="button" id="previous"></button><button type="button" id="following"></button></div>
<div id="week" class="week"></div>
</section>
</main>
)html";

// Writes the wordings as a JSON array in their given order, because Script finds them by position:
// 0 to 6 are the day names from Monday, 7 is the title and 21 marks a changed lesson. An empty
// wording still takes its place as "", so those after it do not shift.
std::string Texts(const TWebTexts& texts, const TWebPage& page) {
    std::string json = "[";
    // A json of size 1 is the opening bracket alone, so the first text gets no comma.
    for (const std::string& text : texts) json += (json.size() > 1 ? "," : "") + JsonString(page.Utf8(text));
    return json + "]";
}

// One day as an object with short keys: l is the week letter, v the way to the Monday to show, b a
// break's name, r the weekday whose lessons run, m a make-up day and s the lessons. Keys that do
// not apply are left out, and Script takes a day without s as one without lessons.
std::string Day(const TWebPage& page, const TDate& date) {
    const TDayInfo info = page.Calendar.Day(date);
    // Script adds v to the day's own index to find where its week begins. A Wednesday showing its
    // own week has -2, and a Saturday showing the week to come has 2.
    std::string json = "{\"l\":\"" + std::string(1, info.Letter) + "\",\"v\":" +
                       std::to_string(DayNumber(info.ShownMonday) - DayNumber(date));
    if (!info.BreakName.empty()) json += ",\"b\":" + JsonString(page.Utf8(info.BreakName));
    if (info.SchoolDay) {
        // The weekday is the one whose lessons run, not the date's own: a make-up Saturday with
        // Monday's lessons has 1 here. LessonOn still gets the real date beside it.
        const TTeachingDay day{info.Letter, info.LessonWeekday};
        json += ",\"r\":" + std::to_string(info.LessonWeekday) + (info.MakeUpDay ? ",\"m\":1" : "") + ",\"s\":[";
        // All seven lessons are written, empty ones too, since the position in s is the lesson's
        // number less one. Script skips the empty ones when it draws the table.
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            TDayLesson runs = LessonOn(page.Table, page.Changes, date, day, lesson);
            // A cancelled lesson is shown struck through: what would have run.
            if (runs.Change == TLessonChange::Cancelled) runs.Text = GetLesson(page.Table, day.Letter, day.Weekday - 1, lesson);
            // Each lesson is a pair of its text and the number of its change. Script reads 0 as
            // unchanged, 2 as cancelled and another number as changed, so the values of
            // TLessonChange are part of the page's format.
            json += std::string(lesson ? "," : "") + "[" + JsonString(page.Utf8(runs.Text)) + "," +
                    std::to_string(static_cast<int>(runs.Change)) + "]";
        }
        json += "]";
    }
    return json + "}";
}

} // namespace

// Takes the language as an argument so that a page can carry two of them at once. The texts are
// not converted here; Texts passes them through page.Utf8 when the page is built.
TWebTexts WebPageWordings(const std::string& language) {
    TWebTexts texts;
    // The order of WebPageTexts becomes the order of the array in the page: a new text goes at its
    // end, or the positions named at the top of Script must move too.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = LangTextIn(language, WebPageTexts[i]);
    return texts;
}

// Quotes a text so that it is valid JSON and can also stand inside a script element. Bytes from
// 0x80 up are copied without a check, so the caller must pass UTF-8.
std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test for less than
        // 0x20 and be escaped as a control character.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char escape[8];
        if (c == '"' || c == '\\') {
            json += '\\';
            json += char(c);
        } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else if (c == 0xE2 && i + 2 < utf8.size() && utf8[i + 1] == '\x80' && (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
            // E2 80 A8 and E2 80 A9 are the line separators U+2028 and U+2029, which older
            // JavaScript did not allow inside a string literal. The two bytes after E2 are skipped
            // as well, since the escape stands for all three. A dash, E2 80 93, is copied as it
            // is.
            json += utf8[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            json += char(c);
        }
    }
    return json + "\"";
}

std::string WebPage(const TWebPage& page) {
    std::string days;
    // The earlier of the two dates ends the page. The same value is written as "to" below, so the
    // note about dates outside the page names the last day it really holds.
    const TDate last = std::min(page.To, LastExportDay(page.From));
    // Every date gets an entry, weekends and breaks too, because Script finds a day by counting
    // from the first one: three days after From is index 3. Leaving a date out would shift all
    // those after it. When To lies before From, the list is empty.
    for (TDate date = page.From; date <= last; date = AddDays(date, 1))
        days += (days.empty() ? "" : ",\n") + Day(page, date);
    std::string times;
    // Start and End are minutes of the day: [480,525] is shown as 08:00-08:45. A lesson without
    // times is written as null to keep its place in the list; Script then shows no time for it and
    // passes over it when it looks for the lesson going on.
    for (const std::optional<TLessonSpan>& span : page.Times)
        times += (times.empty() ? "" : ",") +
                 (span ? "[" + std::to_string(span->Start) + "," + std::to_string(span->End) + "]" : std::string("null"));
    // The time of publication goes in twice. "updated" is finished text and reads the same
    // wherever the page is opened, while "stamp" is in seconds, which Script multiplies by 1000 to
    // work out the age of a saved copy.
    const std::string data = "{\"from\":\"" + FormatIsoDate(page.From) + "\",\"to\":\"" + FormatIsoDate(last) +
                             "\",\"updated\":" + JsonString(LocalMinuteText(page.Stamp)) +
                             ",\"stamp\":" + std::to_string(static_cast<long long>(page.Stamp)) + ",\"times\":[" +
                             times + "],\n\"texts\":{\"hu\":" + Texts(page.Hungarian, page) +
                             ",\n\"en\":" + Texts(page.English, page) + "},\n\"days\":[\n" + days + "]}";
    // The policy refuses everything it does not name, so an onclick or style attribute added to
    // Body would not work. connect-src 'self' is there for the HEAD request Script sends before it
    // reloads. The data block needs no hash, since a browser does not run its type. Body and data
    // must come before Script, which runs as soon as it is parsed and looks both up at once. The
    // lang written here holds until Script sets the reader's language.
    return std::string("<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n") +
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src " +
           HashSource(Style) + "; script-src " + HashSource(Script) +
           "; connect-src 'self'; base-uri 'none'; form-action 'none'\">\n<title>Pelvanto</title>\n<style>" + Style + "</style>\n</head>\n" +
           Body + "<script type=\"application/json\" id=\"data\">" + data + "</script>\n<script>" + Script +
           "</script>\n</body>\n</html>\n";
}
